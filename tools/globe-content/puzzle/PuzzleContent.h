#pragma once
// The map puzzle's demo content from kgeography-data: China's provinces and the world's
// continents cut from KGeography's colour-coded maps (PuzzleCutter). The pictures go into the
// scene bundle beside the document, which gets one slot per piece under "ChinaMap" and
// "WorldMap" and one row per piece in the lists "Canvas/ChinaList" and "Canvas/WorldList"; each
// piece's Chinese name (KGeography's zh_CN translation) is spoken by espeak-ng into "pintu-voice".
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

class PuzzleContent {
public:
    static constexpr const char* kVoiceBundle = "pintu-voice";

    struct Options {
        std::string kgeography = "/usr/share/kgeography";
        std::string kgeographyZh = "/usr/share/locale/zh_CN/LC_MESSAGES/kgeography.mo";
        std::string soundTheme = "/usr/share/sounds/freedesktop/stereo";
        bool voices = true;
        std::string espeak = "espeak-ng";
    };

    // `scene` is the filled scene document of the category; `root` the demo source tree. Adds the
    // spoken clips to `clips`.
    static bool Write(nlohmann::ordered_json& scene, const std::filesystem::path& root,
                      const Options& options, int& clips, std::string& error);

    // A place's object and clip name: lower case, blanks as "_" ("Nei Mongol" -> "nei_mongol").
    static std::string PieceName(const std::string& place);
};
