#pragma once
// OpenCV pictures (BGR, BGRA or grey, top row first) into a frame's RGBA bytes.
#include "platform/tracking/camera/CameraFrame.h"

namespace cv {
class Mat;
}

bool ToCameraFrame(const cv::Mat& picture, CameraFrame& frame);
