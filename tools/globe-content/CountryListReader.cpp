/*
 * Turns the "3166-1" array of a JSON text into Country records, appended in array order. Each
 * entry's English names are settled first, because the Chinese names and the key are derived from
 * them. The caller's maps supply translations and the zone from which the continent is found.
 */
#include "tools/globe-content/CountryListReader.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/AsciiCase.h"
#include "tools/globe-content/ZoneTableReader.h"

namespace {

// Drops everything but ASCII letters and digits, including each byte of an accented letter:
// "Guinea-Bissau" gives "guineabissau".
std::string KeyFromName(const std::string& name) {
    std::string key;
    for (char c : ToLowerAscii(name))
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key += c;
    return key;
}

}  // namespace

bool CountryListReader::Read(std::string_view json, const std::string& label,
                             const std::map<std::string, std::string>& chinese,
                             const std::map<std::string, std::string>& mainZones, std::vector<Country>& out,
                             std::string& error) {
    // With exceptions turned off, malformed input yields a discarded value, which the next check
    // reports as an error.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("3166-1") || !doc["3166-1"].is_array()) {
        error = label + ": not a country list (expected an object with the array \"3166-1\")";
        return false;
    }
    auto translate = [&](const std::string& english) {
        auto it = chinese.find(english);
        return it == chinese.end() ? std::string() : it->second;
    };
    std::set<std::string> keys;
    for (const auto& entry : doc["3166-1"]) {
        // A missing or non-string member reads as empty, so required and optional fields need only
        // an empty test.
        auto field = [&](const char* name) {
            auto it = entry.find(name);
            return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        Country c;
        c.alpha2 = field("alpha_2");
        std::string name = field("name");
        if (c.alpha2.size() != 2 || name.empty()) {
            // Countries appended before the bad entry stay in out.
            error = label + ": an entry without \"alpha_2\" or \"name\"";
            return false;
        }
        c.isoName = name;
        std::string common = field("common_name");
        c.english = common.empty() ? name : common;
        c.officialEnglish = field("official_name").empty() ? name : field("official_name");
        c.chinese = translate(c.english);
        // The map may know only the ISO name, so that is tried before falling back to English.
        if (c.chinese.empty()) c.chinese = translate(name);
        if (c.chinese.empty()) c.chinese = c.english;
        c.officialChinese = translate(c.officialEnglish);
        if (c.officialChinese.empty()) c.officialChinese = c.chinese;
        c.key = KeyFromName(c.english);
        // The first entry keeps the plain key; a later duplicate gets its lowercased alpha-2 code
        // appended.
        if (c.key.empty() || keys.count(c.key)) c.key += ToLowerAscii(c.alpha2);
        keys.insert(c.key);
        if (auto it = mainZones.find(c.alpha2); it != mainZones.end())
            c.continent = ZoneTableReader::ContinentFor(c.alpha2, it->second);
        out.push_back(std::move(c));
    }
    return true;
}
