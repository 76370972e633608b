/*
 * Turns a name into a camera source and holds the one in use. Use by name goes through OpenSource
 * and hands the result, or a none source on failure, to the other Use, which fills the slot and
 * raises the generation. Readers fetch the source with Current and compare generations to notice a
 * change.
 */
#include "platform/tracking/camera/CameraFeed.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Debug.h"
#include "platform/tracking/camera/FolderFrameReader.h"
#include "platform/tracking/camera/VideoFrameReader.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<CameraSource>& Slot() {
    static std::unique_ptr<CameraSource> source = std::make_unique<NoneCameraSource>();
    return source;
}
long g_generation = 0;

std::unique_ptr<CameraSource> Threaded(const std::string& description, std::unique_ptr<FrameReader> reader) {
    return std::make_unique<ThreadedCameraSource>(description, std::move(reader));
}

}  // namespace

std::unique_ptr<CameraSource> CameraFeed::OpenSource(const std::string& name, std::string& error) {
    if (name.empty() || name == "none") return std::make_unique<NoneCameraSource>();
    if (name == "auto") {
        for (int i = 0; i < 10; ++i) {
            std::string device = "/dev/video" + std::to_string(i);
            if (!fs::exists(device)) continue;
            // A device that exists but does not open is passed over, and the search goes on to the
            // next number.
            if (auto reader = VideoFrameReader::OpenDevice(device)) {
                Debug::Log("[Camera] using the webcam " + device);
                return Threaded(device, std::move(reader));
            }
        }
        Debug::Log("[Camera] no webcam found; running without a camera");
        return std::make_unique<NoneCameraSource>();
    }
    std::error_code ec;
    // An empty name has returned above, so this is true only for names made of digits. A folder
    // called 12 is therefore taken as a device, while ./12 reaches the folder check.
    bool digits = name.find_first_not_of("0123456789") == std::string::npos;
    if (digits || name.rfind("/dev/", 0) == 0) {
        if (auto reader = VideoFrameReader::OpenDevice(name)) return Threaded(name, std::move(reader));
        error = "cannot open the camera device " + name;
        return nullptr;
    }
    // Given ec, these checks return false on an error instead of throwing, so such a path ends in
    // the last message.
    if (fs::is_directory(name, ec)) {
        auto reader = std::make_unique<FolderFrameReader>(name);
        if (reader->files().empty()) {
            error = "no pictures in the camera folder " + name;
            return nullptr;
        }
        return Threaded(name, std::move(reader));
    }
    if (fs::is_regular_file(name, ec)) {
        if (auto reader = VideoFrameReader::OpenFile(name)) return Threaded(name, std::move(reader));
        error = "cannot read the video " + name;
        return nullptr;
    }
    error = "no camera, folder or video at " + name;
    return nullptr;
}

bool CameraFeed::Use(const std::string& name, std::string& error) {
    std::unique_ptr<CameraSource> source = OpenSource(name, error);
    if (!source) {
        Debug::LogWarning("[Camera] " + error + "; running without a camera");
        Use(std::make_unique<NoneCameraSource>());
        return false;
    }
    Use(std::move(source));
    return true;
}

void CameraFeed::Use(std::unique_ptr<CameraSource> source) {
    // Assigning destroys the previous source, so a reference from Current() must not be kept
    // across this call. Null becomes a none source, which keeps the slot filled.
    Slot() = source ? std::move(source) : std::make_unique<NoneCameraSource>();
    ++g_generation;
}

CameraSource& CameraFeed::Current() {
    return *Slot();
}

long CameraFeed::generation() {
    return g_generation;
}

std::string CameraFeed::SettingOr(const std::string& fallback) {
    const char* value = std::getenv("GLOBE_CAMERA");
    // A variable set to an empty string counts as unset.
    return value && *value ? std::string(value) : fallback;
}
