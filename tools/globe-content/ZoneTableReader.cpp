/*
 * Turns the text of a zone table into cities and derives country facts from the zone names. Parse
 * checks each line field by field, handing coordinates to ParseIsoCoordinate, and stops at the
 * first bad one. MainZones then reduces two parsed tables to one zone per country, and
 * ContinentFor and WeatherZoneFor classify such a zone by the part before its first slash.
 */
#include "tools/globe-content/ZoneTableReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

bool ZoneTableReader::ParseIsoCoordinate(std::string_view text, double& latitude, double& longitude) {
    // Latitude has 2 degree digits, longitude 3, each followed by minutes and maybe seconds.
    auto part = [](std::string_view s, size_t degreeDigits, double& value) {
        // The shortest valid part is a sign, the degrees and two minute digits, five characters
        // for a latitude. Checking this first keeps the subtraction below from wrapping around.
        if (s.size() < 1 + degreeDigits + 2 || (s[0] != '+' && s[0] != '-')) return false;
        std::string_view digits = s.substr(1);
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        // What follows the degrees must be MM or MMSS. Three digits, as in "+31145", could not be
        // divided clearly and are refused.
        size_t rest = digits.size() - degreeDigits;
        if (rest != 2 && rest != 4) return false;
        auto number = [&](size_t from, size_t n) { return std::stoi(std::string(digits.substr(from, n))); };
        int minutes = number(degreeDigits, 2);
        int seconds = rest == 4 ? number(degreeDigits + 2, 2) : 0;
        if (minutes >= 60 || seconds >= 60) return false;
        value = number(0, degreeDigits) + minutes / 60.0 + seconds / 3600.0;
        // The sign goes on after the minutes are added: "-3352" is 33 + 52/60 = 33.87, then
        // -33.87. Negating the degrees alone would give -32.13.
        if (s[0] == '-') value = -value;
        return true;
    };
    // The search starts at 1 to skip the latitude's own sign; "+3114+12128" splits at index 5.
    size_t split = text.find_first_of("+-", 1);
    if (split == std::string_view::npos) return false;
    double lat = 0, lon = 0;
    if (!part(text.substr(0, split), 2, lat) || !part(text.substr(split), 3, lon)) return false;
    // Tested on the full value, so "+9130", which is 91.5, fails while exactly 90 passes. The
    // outputs are written only after this, so a refused text leaves them untouched.
    if (std::fabs(lat) > 90 || std::fabs(lon) > 180) return false;
    latitude = lat;
    longitude = lon;
    return true;
}

// Cities are appended to out, and those read before a bad line stay there when the result is
// false.
bool ZoneTableReader::Parse(std::string_view text, const std::string& label, std::vector<City>& out,
                            std::string& error) {
    size_t lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        size_t from = 0;
        while (true) {
            size_t tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        auto fail = [&](const std::string& what) {
            error = label + ": line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        if (fields.size() < 3) return fail("expected codes, coordinates and zone separated by tabs");
        City city;
        size_t start = 0;
        // The <= lets a trailing comma or an empty field produce an empty code, which is then
        // refused: "AE," reaches start 3 at size 3. An accepted city therefore has at least one
        // country.
        while (start <= fields[0].size()) {
            size_t comma = fields[0].find(',', start);
            std::string code =
                fields[0].substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (code.size() != 2 || !std::isupper(static_cast<unsigned char>(code[0])) ||
                !std::isupper(static_cast<unsigned char>(code[1])))
                return fail("bad country code '" + code + "'");
            city.countries.push_back(code);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (!ParseIsoCoordinate(fields[1], city.latitude, city.longitude))
            return fail("bad coordinates '" + fields[1] + "'");
        city.zone = fields[2];
        // The last slash counts, so "America/Argentina/Buenos_Aires" becomes "Buenos Aires".
        size_t slash = city.zone.find_last_of('/');
        if (slash == std::string::npos || slash + 1 >= city.zone.size())
            return fail("bad zone name '" + city.zone + "'");
        city.name = city.zone.substr(slash + 1);
        std::replace(city.name.begin(), city.name.end(), '_', ' ');
        out.push_back(std::move(city));
    }
    return true;
}

std::map<std::string, std::string> ZoneTableReader::MainZones(const std::vector<City>& single,
                                                              const std::vector<City>& shared) {
    std::map<std::string, std::string> out;
    // emplace keeps an entry that already exists, so the order of the loops sets the priority: a
    // country's own line wins, then the first shared line that names it.
    for (const auto& city : single) out.emplace(city.countries.front(), city.zone);
    for (const auto& city : shared)
        for (const auto& code : city.countries) out.emplace(code, city.zone);
    return out;
}

std::string ZoneTableReader::ContinentFor(const std::string& alpha2, const std::string& zone) {
    static const std::set<std::string> kSouthAmerica = {"AR", "BO", "BR", "CL", "CO", "EC", "FK", "GF",
                                                        "GS", "GY", "PE", "PY", "SR", "UY", "VE"};
    static const std::set<std::string> kAtlanticEurope = {"IS", "FO", "SJ", "PT", "ES"};
    static const std::set<std::string> kAtlanticAfrica = {"CV", "SH", "ST"};
    static const std::set<std::string> kIndianAsia = {"MV", "IO", "CC", "CX"};
    // A zone without a slash is used whole, because find then returns npos.
    std::string area = zone.substr(0, zone.find('/'));
    if (area == "Asia") return "亚洲";
    if (area == "Europe" || area == "Arctic") return "欧洲";
    if (area == "Africa") return "非洲";
    if (area == "Australia" || area == "Pacific") return "大洋洲";
    if (area == "Antarctica") return "南极洲";
    if (area == "America") return kSouthAmerica.count(alpha2) ? "南美洲" : "北美洲";
    // Ocean zones do not settle the continent, so the country code decides; an Atlantic country in
    // none of the three sets counts as North American.
    if (area == "Atlantic") {
        if (kAtlanticEurope.count(alpha2)) return "欧洲";
        if (kAtlanticAfrica.count(alpha2)) return "非洲";
        if (kSouthAmerica.count(alpha2)) return "南美洲";
        return "北美洲";
    }
    if (area == "Indian") return kIndianAsia.count(alpha2) ? "亚洲" : "非洲";
    return "";
}

// Coarser than ContinentFor: the Americas stay together, and ocean or polar zones such as
// "Atlantic/Bermuda" give an empty string.
std::string ZoneTableReader::WeatherZoneFor(const std::string& zone) {
    std::string area = zone.substr(0, zone.find('/'));
    if (area == "Asia" || area == "Europe" || area == "America" || area == "Africa") return area;
    if (area == "Australia" || area == "Pacific") return "Oceania";
    return "";
}
