/*
 * Wraps an OpenCV capture as a frame reader for files and for webcams. The two open functions are
 * the way to get one, and they return null when the capture does not open. They also fix the
 * timing: a file gets an interval and computed times, a device keeps interval 0 and takes its
 * times from the clock.
 */
#include "platform/tracking/camera/VideoFrameReader.h"

#include <algorithm>
#include <cctype>
#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/videoio.hpp>

#include "platform/tracking/camera/CameraFrameImage.h"

namespace {

constexpr double kFallbackFps = 30;

// OpenCV tries every backend it has on a file it cannot read and prints each failure; the caller
// logs one line of its own instead.
bool Open(cv::VideoCapture& capture, const std::string& path, int index, int api) {
    // This level holds for the whole process, not just for this capture.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    try {
        // A negative index means open by path.
        bool opened = index >= 0 ? capture.open(index, api) : capture.open(path, api);
        return opened && capture.isOpened();
    } catch (const cv::Exception&) {
        return false;
    }
}

}  // namespace

VideoFrameReader::VideoFrameReader() : m_capture(std::make_unique<cv::VideoCapture>()) {}
// Defined here, where cv::VideoCapture is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
VideoFrameReader::~VideoFrameReader() = default;

std::unique_ptr<VideoFrameReader> VideoFrameReader::OpenFile(const std::string& path) {
    std::unique_ptr<VideoFrameReader> r(new VideoFrameReader());
    if (!Open(*r->m_capture, path, -1, cv::CAP_FFMPEG)) return nullptr;
    double fps = r->m_capture->get(cv::CAP_PROP_FPS);
    // A rate of 0, NaN or 1000 and above falls back to 30, which also avoids dividing by zero.
    r->m_interval = 1.0 / (fps > 0 && fps < 1000 ? fps : kFallbackFps);
    return r;
}

std::unique_ptr<VideoFrameReader> VideoFrameReader::OpenDevice(const std::string& device) {
    std::unique_ptr<VideoFrameReader> r(new VideoFrameReader());
    bool number = !device.empty() &&
                  std::all_of(device.begin(), device.end(), [](unsigned char c) { return std::isdigit(c); });
    // "2" opens device index 2, while "/dev/video2" is passed on as a path.
    if (!Open(*r->m_capture, device, number ? std::stoi(device) : -1, cv::CAP_V4L2)) return nullptr;
    r->m_live = true;
    return r;
}

bool VideoFrameReader::Read(CameraFrame& frame) {
    cv::Mat picture;
    try {
        // An unplugged webcam fails here; so does the end of a file.
        if (!m_capture->read(picture) || !ToCameraFrame(picture, frame)) return false;
    } catch (const cv::Exception&) {
        return false;
    }
    if (m_live) {
        frame.time = static_cast<double>(cv::getTickCount()) / cv::getTickFrequency();
    } else {
        // Counted before the increment, so the first frame is at 0.
        frame.time = static_cast<double>(m_count) * m_interval;
    }
    ++m_count;
    return true;
}
