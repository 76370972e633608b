#pragma once
// The sounds both learning games share in their voice bundles: the background tracks "bgm1" to
// "bgm{n}" (the calm tune of the app at different paces) and effect clips copied from
// sound-theme-freedesktop.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class GameSounds {
public:
    static constexpr int kTracks = 4;
    static constexpr const char* kSoundTheme = "/usr/share/sounds/freedesktop/stereo";

    // Writes the tracks and each (clip name, theme sound) pair into `folder`.
    static bool Write(const std::filesystem::path& folder, const std::string& soundTheme,
                      const std::vector<std::pair<std::string, std::string>>& effects, std::string& error);
};
