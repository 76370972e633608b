#pragma once
// The learning games' part of the demo content: the map puzzle (PuzzleContent) and the quiz
// (ExerciseContent) add their pictures, sounds and scene objects to their categories.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/globe-content/countries/CountryFacts.h"

class GameContent {
public:
    struct Options {
        bool voices = true;
        std::string espeak = "espeak-ng";
        // Most questions of the quiz; 0: all it makes.
        int questionLimit = 0;
        // The quiz's countries.
        CountryFacts::Sources facts;
    };

    // The bundles a category has beyond the usual ones ("pintu-voice"; "exercises-voice" and
    // "exercises-prefabs").
    static std::vector<std::string> ExtraBundles(const std::string& category);

    // Does nothing for the other categories. `scene` is the category's filled scene document.
    static bool Write(const std::string& category, nlohmann::ordered_json& scene,
                      const std::filesystem::path& root, const Options& options, int& clips,
                      std::string& error);
};
