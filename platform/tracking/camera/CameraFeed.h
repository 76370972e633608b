#pragma once
// The camera source of the run, chosen by `globe --camera auto|none|DEVICE|FILE` (or the setting
// GLOBE_CAMERA) and switched by the runner verb `camera FILE|none`. Everything reads it on the main
// thread.
#include <memory>
#include <string>

#include "platform/tracking/camera/CameraSource.h"

class CameraFeed {
public:
    // The source a name gives: "none"; "auto" (the first webcam, else none, with a log line);
    // a device ("/dev/video1" or a number); a folder of pictures; a video file. Null with `error`
    // when the name gives nothing that opens.
    static std::unique_ptr<CameraSource> OpenSource(const std::string& name, std::string& error);
    // Opens and uses the named source; false, with none in use and `error`, when it does not open.
    static bool Use(const std::string& name, std::string& error);
    static void Use(std::unique_ptr<CameraSource> source);
    // Never null: none when nothing was chosen.
    static CameraSource& Current();
    // Bumped whenever the source is replaced, so readers can let go of the old picture.
    static long generation();
    // The environment's GLOBE_CAMERA, else `fallback`.
    static std::string SettingOr(const std::string& fallback);
};
