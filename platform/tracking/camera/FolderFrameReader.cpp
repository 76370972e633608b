/*
 * Lists a folder's picture files once, at construction, and then decodes one per read, so files
 * added later are not seen. Position in the list and number of delivered frames are kept apart:
 * the first wraps when looping, the second only grows and gives the frame times.
 */
#include "platform/tracking/camera/FolderFrameReader.h"

#include <algorithm>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>

#include "platform/core/Debug.h"
#include "platform/tracking/camera/CameraFrameImage.h"

namespace fs = std::filesystem;

namespace {

bool IsPicture(const fs::path& p) {
    std::string ext = p.extension().string();
    // Lower-cased so that ".PNG" counts too; the unsigned char parameter matters because tolower
    // is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".ppm" ||
           ext == ".webp";
}

}  // namespace

FolderFrameReader::FolderFrameReader(const std::string& folder, double fps, bool loop)
    : m_fps(fps > 0 ? fps : kDefaultFps), m_loop(loop) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && IsPicture(it->path())) m_files.push_back(it->path().string());
    // Directory order is unspecified. Names compare as text, so "10.png" comes before "2.png".
    std::sort(m_files.begin(), m_files.end(), [](const std::string& a, const std::string& b) {
        return fs::path(a).filename().string() < fs::path(b).filename().string();
    });
}

bool FolderFrameReader::Read(CameraFrame& frame) {
    // A picture that does not decode is skipped; a folder with none that decode has ended.
    for (size_t tries = 0; tries < m_files.size(); ++tries) {
        if (m_next >= m_files.size()) {
            if (!m_loop) return false;
            m_next = 0;
        }
        const std::string& file = m_files[m_next++];
        cv::Mat picture = cv::imread(file, cv::IMREAD_UNCHANGED);
        if (ToCameraFrame(picture, frame)) {
            // Only decoded pictures are counted, so a skipped one leaves no gap in the times.
            frame.time = static_cast<double>(m_count++) / m_fps;
            return true;
        }
        Debug::LogWarning("[Camera] cannot read the picture " + file);
    }
    return false;
}
