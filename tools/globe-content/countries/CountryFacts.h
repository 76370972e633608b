#pragma once
// What Debian's data says about each country, gathered from one reader per source:
//   names, continent, region, population, official languages, currency  Unicode CLDR
//                                        (unicode-cldr-core: common/main/zh.xml, en.xml,
//                                        common/supplemental/supplementalData.xml)
//   the country list, keys, official names  iso-codes (iso_3166-1.json, zh_CN translations)
//   capital and flag picture              kgeography-data (world.kgm, then the continent maps;
//                                        the capitals' Chinese names from its zh_CN catalogue)
//   cities with coordinates               tzdata (zone.tab, zone1970.tab); their Chinese names
//                                        from CLDR's exemplar cities (bcp47/timezone.xml gives
//                                        CLDR's identifier of each zone)
//   time difference to Beijing            the system's tz rules (/usr/share/zoneinfo)
//   a point inside the country, its area  gmt-dcw (dcw-gmt.nc outlines)
// A fact with no source stays empty (0 for numbers): callers leave it out, never make it up.
//
//   CountryFacts::Sources sources;                 // the installed Debian files by default
//   std::vector<CountryFacts::Country> countries;
//   if (!CountryFacts::Read(sources, countries, error)) ...;   // error names the file at fault
//   for (const auto& c : countries) if (!c.flag.empty()) ... c.chinese, c.capitalChinese ...
//
// The same files give the same result, in the order of iso-codes' list.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/globe-content/countries/DcwOutlineReader.h"

class CountryFacts {
public:
    struct City {
        std::string zone;     // "Europe/Paris"
        std::string english;  // "Paris"
        std::string chinese;  // "巴黎"; empty when CLDR has no Chinese exemplar city for the zone
        double latitude = 0;
        double longitude = 0;
    };

    struct Language {
        std::string code;     // "fr"
        std::string chinese;  // "法语"
        std::string english;  // "French"
    };

    struct Country {
        std::string alpha2;           // "FR"
        std::string key;              // lower-case asset name, unique: "france"
        std::string chinese;          // "法国" (CLDR, the short form where it has one)
        std::string english;          // "France" (CLDR; its variant for "Congo - Kinshasa" forms)
        std::string officialChinese;  // "法兰西共和国" (iso-codes), else `chinese`
        std::string officialEnglish;  // "French Republic"
        // "亚洲", "欧洲", "非洲", "北美洲", "南美洲", "大洋洲" or "南极洲"; empty when CLDR's
        // territory containment puts the code in none of them.
        std::string continent;
        std::string continentEnglish;     // "Europe"
        std::string regionChinese;        // the UN sub-region: "西欧"
        std::string regionEnglish;        // "Western Europe"
        int64_t population = 0;           // CLDR territoryInfo; 0 when unknown
        std::vector<Language> languages;  // official (or de facto official), in CLDR's order
        std::string currencyCode;         // "EUR"
        std::string currencyChinese;      // "欧元"
        std::string currencyEnglish;      // "Euro"
        std::string capitalEnglish;       // "Paris" (kgeography)
        // "巴黎": CLDR's exemplar city when a zone of the country is the capital, else kgeography's
        // zh_CN translation; empty when neither has it.
        std::string capitalChinese;
        std::string flag;          // path of the flag picture (PNG); empty when kgeography has none
        std::vector<City> cities;  // the country's zones, zone.tab first, then zone1970.tab
        // The zone of the time difference: the capital's zone where the country has one, else its
        // zone.tab line (the first of several), else its first zone1970.tab line.
        std::string mainZone;
        // Hours the main zone is ahead of Beijing (negative: behind), in standard time and in
        // summer time; equal when the zone keeps no summer time. Valid when `hasTimeDifference`.
        double hoursAheadOfBeijing = 0;
        double summerHoursAheadOfBeijing = 0;
        bool hasTimeDifference = false;
        // A country whose capital is none of its zones and whose zones keep different standard
        // times: the least and most hours ahead of Beijing (`hasTimeRange`).
        double rangeFromHours = 0;
        double rangeToHours = 0;
        bool hasTimeRange = false;
        // From the gmt-dcw outline; valid when `hasOutline`.
        double areaKm2 = 0;
        double insideLatitude = 0;
        double insideLongitude = 0;
        bool hasOutline = false;
    };

    struct Sources {
        std::string isoCodesJson = "/usr/share/iso-codes/json/iso_3166-1.json";
        std::string isoCodesZh = "/usr/share/locale/zh_CN/LC_MESSAGES/iso_3166-1.mo";
        std::string cldrZh = "/usr/share/unicode/cldr/common/main/zh.xml";
        std::string cldrEn = "/usr/share/unicode/cldr/common/main/en.xml";
        std::string cldrSupplemental = "/usr/share/unicode/cldr/common/supplemental/supplementalData.xml";
        // CLDR's own identifiers of the zones its exemplar cities are filed under.
        std::string cldrTimezones = "/usr/share/unicode/cldr/common/bcp47/timezone.xml";
        // world.kgm first; the continent maps add the countries it lacks.
        std::vector<std::string> kgeographyMaps = {
            "/usr/share/kgeography/world.kgm",        "/usr/share/kgeography/africa.kgm",
            "/usr/share/kgeography/asia.kgm",         "/usr/share/kgeography/europe.kgm",
            "/usr/share/kgeography/oceania.kgm",      "/usr/share/kgeography/ncamerica.kgm",
            "/usr/share/kgeography/southamerica.kgm", "/usr/share/kgeography/caribbean.kgm"};
        std::string kgeographyFlags = "/usr/share/kgeography/flags";
        // Optional: only the capitals' Chinese names come from it.
        std::string kgeographyZh = "/usr/share/locale/zh_CN/LC_MESSAGES/kgeography.mo";
        std::string zoneTab = "/usr/share/zoneinfo/zone.tab";
        std::string zone1970 = "/usr/share/zoneinfo/zone1970.tab";
        std::string zoneInfo = "/usr/share/zoneinfo";
        // Empty skips the outlines (no area, no inside point).
        std::string dcw = DcwOutlineReader::kDefaultPath;
        // Only these codes, in the list's order; empty for all. Keeps tests and --limit fast.
        std::vector<std::string> only;
    };

    // False with `error` naming the file at fault. A missing map, flag folder or outline file
    // only leaves those facts empty. `unmatched`, when given, receives kgeography's country names
    // that matched no code (for the note).
    static bool Read(const Sources& sources, std::vector<Country>& out, std::string& error,
                     std::vector<std::string>* unmatched = nullptr);
};
