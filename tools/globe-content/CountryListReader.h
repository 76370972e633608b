#pragma once
// iso-codes' list of countries (iso_3166-1.json) with their Chinese names and continents.
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CountryListReader {
public:
    struct Country {
        std::string alpha2;  // upper case, "CN"
        std::string english;
        std::string isoName;  // the list's own "name": "Korea, Republic of"
        std::string chinese;
        std::string officialEnglish;
        std::string officialChinese;
        std::string key;        // lower-case asset name, "china"
        std::string continent;  // "亚洲" ... or empty when no zone names it
    };

    // The countries of `json` in its order. `chinese` translates English names (a country without
    // a translation keeps its English name); `mainZones` gives each code the zone its continent
    // comes from. A key is the English name's ASCII letters and digits, lower case ("South Korea"
    // -> "southkorea"); one already taken gets the code appended. False with `error` naming `label`.
    static bool Read(std::string_view json, const std::string& label,
                     const std::map<std::string, std::string>& chinese,
                     const std::map<std::string, std::string>& mainZones, std::vector<Country>& out,
                     std::string& error);
};
