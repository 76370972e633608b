/*
 * Converts an 8-bit OpenCV picture into a frame, choosing the colour conversion by channel count;
 * the frame's time is left to the caller.
 */
#include "platform/tracking/camera/CameraFrameImage.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

bool ToCameraFrame(const cv::Mat& picture, CameraFrame& frame) {
    if (picture.empty() || picture.depth() != CV_8U) return false;
    frame.width = picture.cols;
    frame.height = picture.rows;
    // Sized before the Mat below wraps it, since a resize can move the buffer; 640x480 needs
    // 1,228,800 bytes.
    frame.rgba.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
    // Converting straight into the frame's own buffer: no allocation once its size has settled.
    cv::Mat out(picture.rows, picture.cols, CV_8UC4, frame.rgba.data());
    switch (picture.channels()) {
        case 1:
            cv::cvtColor(picture, out, cv::COLOR_GRAY2RGBA);
            break;
        case 3:
            cv::cvtColor(picture, out, cv::COLOR_BGR2RGBA);
            break;
        case 4:
            cv::cvtColor(picture, out, cv::COLOR_BGRA2RGBA);
            break;
        default:
            // The frame's size and buffer have changed by now, so its contents count only when
            // true is returned.
            return false;
    }
    return true;
}
