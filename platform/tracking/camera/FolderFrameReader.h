#pragma once
// A folder of pictures as a camera: the pictures in name order, at a fixed rate, looping (or, when
// asked, ending after the last). Frame times run on across loops: picture n of the run is at n / fps.
#include <string>
#include <vector>

#include "platform/tracking/camera/CameraSource.h"

class FolderFrameReader : public FrameReader {
public:
    static constexpr double kDefaultFps = 10;
    FolderFrameReader(const std::string& folder, double fps = kDefaultFps, bool loop = true);
    bool Read(CameraFrame& frame) override;
    double interval() const override { return 1.0 / m_fps; }
    const std::vector<std::string>& files() const { return m_files; }

private:
    std::vector<std::string> m_files;
    double m_fps;
    bool m_loop;
    size_t m_next = 0;
    long m_count = 0;
};
