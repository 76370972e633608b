#pragma once
// Writes a demo content source tree (the SRC of ContentPacker) for every module category, from
// data that Debian ships: country names in English and Chinese (iso-codes and its zh_CN
// translations), world city coordinates (tzdata's zone tables), a CJK font (fonts-wqy-microhei)
// and narration spoken by espeak-ng. What no package provides (dinosaurs, planets, buildings)
// comes from small built-in lists, and every model is a coloured primitive. One downloadable globe
// edition, kEditionCode, gets its placement data and tracking dataset under SRC/Data/ (pack turns
// it into QKAR/Data/M7001AR.k).
//
//   DemoGenerator::Options options;
//   options.output = "demo-content/src";
//   DemoGenerator generator;
//   if (!generator.Generate(options, error)) ...;   // then: globe-content pack demo-content/src OUT
//
// The same inputs give the same bytes. The output folder is cleared first, but only when it is
// empty or was written by an earlier run (it carries the marker file ".globe-demo").
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
        std::string espeak = "espeak-ng";
        // One line per step; nothing when unset.
        std::function<void(const std::string&)> progress;
    };

    struct Country {
        std::string alpha2;  // upper case, "CN"
        std::string english;
        std::string chinese;
        std::string officialEnglish;
        std::string officialChinese;
        std::string key;        // lower-case asset name, "china"
        std::string continent;  // "亚洲" ... or empty when no zone names it
    };

    struct City {
        std::vector<std::string> countries;  // the codes of the line, first one first
        std::string zone;                    // "Asia/Shanghai"
        std::string name;                    // "Shanghai"
        double latitude = 0;
        double longitude = 0;
    };

    // False with `error` naming the input file or output path at fault.
    bool Generate(const Options& options, std::string& error);

    // What the last Generate wrote.
    const std::vector<Country>& countries() const { return m_countries; }
    const std::vector<std::string>& bundles() const { return m_bundles; }
    int clips() const { return m_clips; }

    // A gettext catalogue (.mo, either byte order): msgid -> first translation. Context prefixes
    // ("ctx\x04") are dropped and the header entry skipped.
    static bool ParseMo(std::string_view bytes, const std::string& label,
                        std::map<std::string, std::string>& out, std::string& error);
    // "+DDMM+DDDMM" or "+DDMMSS+DDDMMSS" (ISO 6709, as the zone tables write it).
    static bool ParseIsoCoordinate(std::string_view text, double& latitude, double& longitude);
    // The lines of zone1970.tab or zone.tab (comments and blank lines skipped).
    static bool ParseZoneTable(std::string_view text, const std::string& label, std::vector<City>& out,
                               std::string& error);
    // The scene a category's scene bundle holds: the module's own scene name where it has one,
    // else the key.
    static std::string SceneNameFor(const std::string& category);
    // The continent of a country from its main zone ("Europe/Paris" -> "欧洲").
    static std::string ContinentFor(const std::string& alpha2, const std::string& zone);

private:
    std::vector<Country> m_countries;
    std::vector<std::string> m_bundles;
    int m_clips = 0;
};
