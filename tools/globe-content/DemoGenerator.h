#pragma once
// Writes a demo content source tree (the SRC of ContentPacker) for every module category, from
// data that Debian ships: country names in English and Chinese (iso-codes and its zh_CN
// translations), world city coordinates (tzdata's zone tables), a CJK font (fonts-wqy-microhei)
// and narration spoken by espeak-ng. What no package provides (dinosaurs, planets, buildings, the
// layouts of the configuration sets, the scene and model documents) is the data of demo-data/,
// built into the tool (DemoDataReader); every model is a coloured primitive. One downloadable
// globe edition, kEditionCode, gets its placement data and tracking dataset under SRC/Data/ (pack
// turns it into QKAR/Data/M7001AR.k).
//
//   DemoGenerator::Options options;
//   options.output = "demo-content/src";
//   DemoGenerator generator;
//   if (!generator.Generate(options, error)) ...;   // then: globe-content pack demo-content/src OUT
//
// The same inputs give the same bytes. The output folder is cleared first, but only when it is
// empty or was written by an earlier run (it carries the marker file ".globe-demo").
#include <functional>
#include <string>
#include <vector>

#include "tools/globe-content/CountryListReader.h"
#include "tools/globe-content/countries/CountryFacts.h"
#include "tools/globe-content/countries/StateDemo.h"

class DemoGenerator {
public:
    static constexpr const char* kMarkerFile = ".globe-demo";
    static constexpr const char* kEditionCode = "M7001AR";

    struct Options {
        std::string output;
        // Most items per configuration set (countries and cities included); 0 keeps them all.
        int itemLimit = 0;
        // Narration clips per voice bundle and language: the first items of the category.
        int voiceItems = 4;
        // Without voices the voice bundles hold only a text note (tests, machines without espeak).
        bool voices = true;
        std::string isoCodesJson = "/usr/share/iso-codes/json/iso_3166-1.json";
        std::string isoCodesZh = "/usr/share/locale/zh_CN/LC_MESSAGES/iso_3166-1.mo";
        std::string zone1970 = "/usr/share/zoneinfo/zone1970.tab";
        // One line per country; gives each country its own main zone. Optional.
        std::string zoneTab = "/usr/share/zoneinfo/zone.tab";
        std::string font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        // The sources of the countries module's facts; their iso-codes and zone table paths are
        // the ones above.
        CountryFacts::Sources countryFacts;
        std::string espeak = "espeak-ng";
        // One line per step; nothing when unset.
        std::function<void(const std::string&)> progress;
    };

    // False with `error` naming the input file or output path at fault.
    bool Generate(const Options& options, std::string& error);

    // What the last Generate wrote.
    const std::vector<CountryListReader::Country>& countries() const { return m_countries; }
    const std::vector<std::string>& bundles() const { return m_bundles; }
    int clips() const { return m_clips; }
    // What the countries module got.
    const StateDemo::Counts& stateCounts() const { return m_stateCounts; }

    // The scene a category's scene bundle holds: the module's own scene name where it has one,
    // else the key.
    static std::string SceneNameFor(const std::string& category);

private:
    std::vector<CountryListReader::Country> m_countries;
    std::vector<std::string> m_bundles;
    int m_clips = 0;
    StateDemo::Counts m_stateCounts;
};
