#pragma once
// A video file or a V4L2 webcam through OpenCV's videoio. A file is paced at its own frame rate
// and ends at its end; a webcam's read waits for its next frame and ends when it stops answering.
#include <memory>
#include <string>

#include "platform/tracking/camera/CameraSource.h"

namespace cv {
class VideoCapture;
}

class VideoFrameReader : public FrameReader {
public:
    // A file path.
    static std::unique_ptr<VideoFrameReader> OpenFile(const std::string& path);
    // A device path ("/dev/video0") or number.
    static std::unique_ptr<VideoFrameReader> OpenDevice(const std::string& device);
    ~VideoFrameReader() override;
    bool Read(CameraFrame& frame) override;
    double interval() const override { return m_interval; }

private:
    VideoFrameReader();
    std::unique_ptr<cv::VideoCapture> m_capture;
    double m_interval = 0;
    bool m_live = false;
    long m_count = 0;
};
