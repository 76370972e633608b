/*
 * Turns country facts into the rows, marker places, flag pictures and source note of a demo
 * module. Rows filters and numbers the countries and fills the counts that About prints, so it
 * runs first; FillMarkerPlaces reads the asset, latitude and longitude fields that Rows wrote. The
 * country key ties the parts together: it is the row's asset, the first word of a marker place and
 * the name of the flag file. WriteFlags works from the facts themselves, not from the rows.
 */
#include "tools/globe-content/countries/StateDemo.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/WholeFile.h"
#include "tools/globe-content/countries/CountryTexts.h"

namespace fs = std::filesystem;
using Fields = DemoDataReader::Fields;

namespace {

// Also the number of cityC / cityJ pairs in a row, used or not.
constexpr int kCitiesPerCountry = 10;

// Four decimals place a point to about ten metres: 47.86 becomes "47.8600". The decimal sign
// follows the C locale.
std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

// One of the four is enough. Area and cities do not count, so a country with only an outline or
// cities is not among those with facts.
bool HasFacts(const CountryFacts::Country& c) {
    return !c.capitalEnglish.empty() || c.population > 0 || !c.languages.empty() ||
           !c.currencyChinese.empty();
}

// The version dpkg has installed, or "not installed".
std::string PackageVersion(const std::string& package) {
    // The name goes into the shell command as it is, so it has to be a plain package name like
    // those in About. The single quotes keep the shell from expanding ${Version} itself, and
    // dropping the error text leaves empty output for an unknown package.
    std::string command = "dpkg-query -W -f='${Version}' " + package + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    // Empty output also covers a pipe that could not be opened.
    return out.empty() ? "not installed" : out;
}

// The first "License:" of a machine-readable copyright file, else where to read it.
std::string PackageLicence(const std::string& package) {
    std::string path = "/usr/share/doc/" + package + "/copyright", text, error;
    if (ReadWholeFile(path, text, error))
        for (size_t at = 0; (at = text.find("License:", at)) != std::string::npos; ++at)
            if (at == 0 || text[at - 1] == '\n') {
                // The 8 steps over "License:" itself. With an empty value the first non-blank is
                // the newline, so start equals end and the search goes on to the next "License:".
                // On a last line without a newline, end is npos and the value runs to the end of
                // the text.
                size_t start = text.find_first_not_of(" \t", at + 8), end = text.find('\n', at);
                if (start < end) return text.substr(start, end - start);
            }
    // Also the answer when the file cannot be read.
    return "see " + path;
}

}  // namespace

// Counts and duplicates are added to and not cleared, so the caller passes fresh ones unless
// several calls are to be summed.
std::vector<Fields> StateDemo::Rows(const std::vector<CountryFacts::Country>& facts, int narrated,
                                    Counts& counts, std::vector<std::string>& duplicates) {
    std::vector<Fields> rows;
    std::set<std::string> keys;
    for (const auto& c : facts) {
        // Tested before the key, so a flagless country does not take the key from a later one that
        // has a picture.
        if (c.flag.empty()) {
            ++counts.withoutFlag;
            counts.flagless.push_back(c.alpha2 + " " + c.chinese);
            continue;
        }
        if (!keys.insert(c.key).second) {
            duplicates.push_back(c.key);
            continue;
        }
        // Id, order and narration follow the row's index, not the position in facts, so skipped
        // countries leave no gaps and use up no narrated place.
        size_t i = rows.size();
        bool told = int(i) < narrated;
        Fields f = {{"id", std::to_string(i + 1)},
                    {"order", std::to_string(i)},
                    {"asset", c.key},
                    {"code", c.alpha2},
                    {"zh", c.chinese},
                    {"en", c.english},
                    {"officialZh", c.officialChinese},
                    {"continent", c.continent},
                    {"continentEn", c.continentEnglish},
                    {"showCountry", told ? "true" : "false"},
                    {"describeZh", CountryTexts::Overview(c)},
                    {"describeEn", CountryTexts::OverviewEnglish(c)},
                    {"summaryZh", CountryTexts::Summary(c)},
                    {"summaryEn", CountryTexts::SummaryEnglish(c)},
                    {"capitalZh", c.capitalChinese},
                    {"capitalEn", c.capitalEnglish},
                    {"capital", CountryTexts::CapitalText(c)},
                    {"location", CountryTexts::LocationText(c)},
                    {"area", CountryTexts::AreaText(c)},
                    {"population", CountryTexts::PopulationText(c)},
                    {"language", CountryTexts::LanguagesText(c)},
                    {"timeChange", CountryTexts::TimeText(c)},
                    {"currency", CountryTexts::CurrencyText(c)},
                    {"latitude", c.hasOutline ? Number(c.insideLatitude) : ""},
                    {"longitude", c.hasOutline ? Number(c.insideLongitude) : ""}};
        // The module skips a city without a Chinese name, so only named ones take a place.
        int n = 0;
        for (const auto& city : c.cities)
            if (!city.chinese.empty() && n < kCitiesPerCountry) {
                ++n;
                f["cityC" + std::to_string(n)] = city.chinese;
                f["cityJ" + std::to_string(n)] = city.english;
            }
        // With one named city, pairs 2 to 10 are set empty, so the rows all have the same fields.
        for (int k = n + 1; k <= kCitiesPerCountry; ++k)
            f["cityC" + std::to_string(k)] = f["cityJ" + std::to_string(k)] = "";
        // Reached only by countries that are kept; the bools below add 0 or 1.
        ++counts.countries;
        counts.withFacts += HasFacts(c);
        counts.withCities += n > 0;
        counts.withMarker += c.hasOutline;
        counts.narrated += told;
        rows.push_back(std::move(f));
    }
    return rows;
}

// Walks the document depth first through arrays and objects, so a component is found however deep
// its object is nested.
void StateDemo::FillMarkerPlaces(nlohmann::ordered_json& scene, const std::vector<Fields>& rows) {
    if (scene.is_array()) {
        for (auto& child : scene) FillMarkerPlaces(child, rows);
        return;
    }
    // Strings, numbers and other plain values end the walk here, among them the places just filled
    // in.
    if (!scene.is_object()) return;
    // A list that already has entries is kept, so places set by hand win and a second run adds
    // nothing twice.
    if (scene.value("type", "") == "StateMarkers" && (!scene.contains("places") || scene["places"].empty())) {
        nlohmann::ordered_json places = nlohmann::ordered_json::array();
        // Rows fills latitude and longitude together or leaves both empty, so testing one is
        // enough.
        for (const Fields& row : rows)
            if (!row.at("latitude").empty())
                places.push_back(row.at("asset") + " " + row.at("latitude") + " " + row.at("longitude"));
        scene["places"] = places;
    }
    for (auto& [key, value] : scene.items())
        if (value.is_structured()) FillMarkerPlaces(value, rows);
}

bool StateDemo::WriteFlags(const std::vector<CountryFacts::Country>& facts, const std::string& folder,
                           int& written, std::string& error) {
    // Counts the pictures that are in place, whether copied now or found up to date.
    written = 0;
    std::error_code ec;
    // The result is not tested here: a folder that could not be made shows up as the first copy
    // failing.
    fs::create_directories(folder, ec);
    for (const auto& c : facts) {
        if (c.flag.empty()) continue;
        // The same size and a write time no older than the source's stand for unchanged; the
        // contents are not compared.
        fs::path target = fs::path(folder) / (c.key + ".png");
        // Unchanged pictures are left alone, so a build that copies them again touches nothing.
        if (fs::exists(target, ec) && fs::file_size(target, ec) == fs::file_size(c.flag, ec) &&
            fs::last_write_time(target, ec) >= fs::last_write_time(c.flag, ec)) {
            ++written;
            continue;
        }
        // The first failure ends the run. Pictures copied before it stay on disk, and written
        // holds their number.
        if (!fs::copy_file(c.flag, target, fs::copy_options::overwrite_existing, ec)) {
            error = target.string() + ": cannot be written from " + c.flag + " (" + ec.message() + ")";
            return false;
        }
        ++written;
    }
    return true;
}

std::string StateDemo::About(const Counts& counts) {
    struct Source {
        const char* package;
        const char* what;
    };
    // The package name is printed, passed to dpkg-query and used as the folder below
    // /usr/share/doc, so it must be spelled exactly as the installed package.
    const Source sources[] = {
        {"unicode-cldr-core",
         "Unicode CLDR: Chinese and English names of countries, languages and currencies, "
         "continents (UN regions of the territory containment), population, official "
         "languages, currencies, Chinese city names (exemplar cities)"},
        {"iso-codes", "the list of countries (ISO 3166-1), their keys and official names"},
        {"kgeography-data",
         "capitals (world.kgm and the continent maps, Chinese names from its zh_CN "
         "catalogue) and the flag pictures"},
        {"tzdata",
         "cities with their coordinates (zone.tab, zone1970.tab) and the time difference to "
         "Beijing (the zone rules)"},
        {"gmt-dcw", "country outlines (Digital Chart of the World): areas and the marker positions"},
        {"espeak-ng", "the Chinese and English narration"},
    };
    std::string text =
        "Demo content of the countries module, made by `globe-content demo` from Debian's data.\n"
        "Sights, dress, food, national days, parties, religions, peoples, administrative divisions and\n"
        "dates of relations have no source here and are left out.\n\nSources:\n";
    for (const Source& s : sources)
        text += std::string("- ") + s.package + " " + PackageVersion(s.package) +
                " (licence: " + PackageLicence(s.package) + "): " + s.what + "\n";
    text += "\nCountries: " + std::to_string(counts.countries) + " with a flag (all in the sets), " +
            std::to_string(counts.withFacts) + " with facts, " + std::to_string(counts.withCities) +
            " with cities, " + std::to_string(counts.withMarker) + " with a marker, " +
            std::to_string(counts.narrated) + " narrated.\n";
    text += std::to_string(counts.withoutFlag) +
            " without a flag picture are not in the module (every view of a country shows its flag)";
    // The first name follows a colon, the others a semicolon. With no flagless country the
    // sentence closes right after the bracket.
    for (size_t i = 0; i < counts.flagless.size(); ++i) text += (i ? "; " : ": ") + counts.flagless[i];
    return text + ".\n";
}
