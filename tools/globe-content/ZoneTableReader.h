#pragma once
// tzdata's zone tables (zone1970.tab, zone.tab): the world's cities with their coordinates, and
// what a zone name says about where a country lies.
#include <map>
#include <string>
#include <string_view>
#include <vector>

class ZoneTableReader {
public:
    struct City {
        std::vector<std::string> countries;  // the codes of the line, first one first
        std::string zone;                    // "Asia/Shanghai"
        std::string name;                    // "Shanghai"
        double latitude = 0;
        double longitude = 0;
    };

    // The lines of a zone table (comments and blank lines skipped). False with `error` naming
    // `label` and the line.
    static bool Parse(std::string_view text, const std::string& label, std::vector<City>& out,
                      std::string& error);
    // "+DDMM+DDDMM" or "+DDMMSS+DDDMMSS" (ISO 6709, as the zone tables write it).
    static bool ParseIsoCoordinate(std::string_view text, double& latitude, double& longitude);
    // Each country's main zone: its line in zone.tab (`single`, one line per country) where there
    // is one, else the first line of zone1970.tab (`shared`) that names it.
    static std::map<std::string, std::string> MainZones(const std::vector<City>& single,
                                                        const std::vector<City>& shared);
    // The continent of a country, as the app's country records name it, from its main zone
    // ("Europe/Paris" -> "欧洲"); empty when the zone names none.
    static std::string ContinentFor(const std::string& alpha2, const std::string& zone);
    // The tab of the weather lists a zone's city belongs on ("Asia", ..., "Oceania"), or empty.
    static std::string WeatherZoneFor(const std::string& zone);
};
