#pragma once
// The quiz's demo content: questions about the world's countries from the country facts
// (CountryFacts: names and continents from CLDR, capitals and flags from kgeography-data) and
// places on kgeography-data's colour-coded world map, found by the country's flag. Four kinds, in turn
// for each country: where on the map is it (layout 3, markers on the world map), which flag is
// its (layout 1), which is its capital and which continent is it on (layout 2). Every question
// has four distinct answers with the right one at a letter drawn from a fixed seed, so the same
// data gives the same quiz. Texts are drawn as SVG and rendered by rsvg-convert.
//
// Writes "exercises-data/ConfigExercisesSet.xml", the pictures and their templates into
// "exercises-prefabs", the answer layouts into "exercises-scene/layouts/", and the voice bundle
// "exercises-voice" (effects and background tracks).
#include <filesystem>
#include <string>

#include "tools/globe-content/countries/CountryFacts.h"

class ExerciseContent {
public:
    static constexpr const char* kVoiceBundle = "exercises-voice";
    static constexpr const char* kPrefabsBundle = "exercises-prefabs";
    static constexpr unsigned kSeed = 7001;

    struct Options {
        std::string kgeography = "/usr/share/kgeography";
        std::string soundTheme = "/usr/share/sounds/freedesktop/stereo";
        std::string rsvg = "rsvg-convert";
        // Most questions; 0: every one the data gives.
        int limit = 0;
        CountryFacts::Sources facts;
    };

    static bool Write(const std::filesystem::path& root, const Options& options, std::string& error);
};
