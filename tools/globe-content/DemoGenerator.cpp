/*
 * Writes a complete demo content tree into an output folder: per-category bundles of scenes,
 * configuration sets, models and narration, the shared bundles, content.json and one downloadable
 * edition. Generate resets the results and hands them by reference to a Run, which does the work.
 * Run clears the folder, loads and orders the countries, turns them and the zone cities into rows
 * of named text fields, and then fills the templates of the built-in demo data from those rows.
 * Steps return false on failure with the cause in error, which ends the run at once.
 */
#include "tools/globe-content/DemoGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/AsciiCase.h"
#include "tools/globe-content/DatasetWriter.h"
#include "tools/globe-content/DemoDataReader.h"
#include "tools/globe-content/InputFile.h"
#include "tools/globe-content/MessageCatalogueReader.h"
#include "tools/globe-content/NarrationWriter.h"
#include "tools/globe-content/PngWriter.h"
#include "tools/globe-content/TrackingPackage.h"
#include "tools/globe-content/XmlSetWriter.h"
#include "tools/globe-content/ZoneTableReader.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;
using Country = CountryListReader::Country;
using Category = DemoDataReader::Category;
using Fields = DemoDataReader::Fields;

namespace {

// Makes missing parent folders first. A failure there is not reported by itself: the file then
// cannot be opened, and the stream check below gives the error.
bool WriteFile(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

// Rounds to a fixed number of decimals and keeps trailing zeros: 116.38333 with 4 decimals gives
// "116.3833", and 31.5 gives "31.5000".
std::string FormatNumber(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Stand-in colours: the same name always gets the same one.
constexpr std::array<uint32_t, 12> kPalette = {0xE53935, 0xFB8C00, 0xFDD835, 0x7CB342, 0x00897B, 0x039BE5,
                                               0x3949AB, 0x8E24AA, 0xD81B60, 0x6D4C41, 0x546E7A, 0x26ACA3};

// Hashes the bytes of the name and takes the remainder by the palette size, so changing the size
// or order of the palette recolours existing names. An empty name leaves the start value, and
// 2166136261 % 12 = 1 picks 0xFB8C00.
uint32_t ColourFor(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return kPalette[h % kPalette.size()];
}

// Six digits with leading zeros, so 0x00897B becomes "#00897B". The mask drops anything above the
// 24 colour bits, which would otherwise lengthen the text.
std::string HexColour(uint32_t rgb) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%06X", rgb & 0xFFFFFF);
    return buffer;
}

// The app's home country: its cities make the domestic weather list.
constexpr const char* kHomeCountry = "CN";
// Every category's batch names them too; deleting a module leaves them, as their names do not
// begin with its key.
constexpr const char* kSharedBundles[] = {"common", "common-zimu", "fonts"};

// These names must equal the folders WriteCategory creates, because content.json and the caller's
// bundle list are both built from them. Key "dinosaur" with a voice of language "en" gives
// dinosaur-scene, dinosaur-data, dinosaur-models and dinosaur-voice-en.
std::vector<std::string> CategoryBundles(const std::string& key, const DemoDataReader::Data& data) {
    std::vector<std::string> out = {key + "-scene", key + "-data", key + "-models"};
    for (const auto& voice : data.voices) out.push_back(key + "-voice-" + voice.language);
    return out;
}

// The pointer refers into data and is null for an unknown key. WriteEdition treats null as an
// error, while SceneNameFor falls back to the key.
const Category* FindCategory(const DemoDataReader::Data& data, const std::string& key) {
    for (const Category& c : data.categories)
        if (c.key == key) return &c;
    return nullptr;
}

// Puts the place in front of a message that is already in error, so call it only after a step has
// set one. It always returns false, which lets callers return it directly or chain it with ||.
bool Fail(const std::string& where, std::string& error) {
    error = where + ": " + error;
    return false;
}

// One generation from start to end. It keeps references to the options, the demo data and the
// caller's result containers, so all of them must outlive it, and after a failure the containers
// hold whatever was gathered up to that point.
class Run {
public:
    Run(const DemoGenerator::Options& options, const DemoDataReader::Data& data,
        std::vector<Country>& countries, std::vector<std::string>& bundles, int& clips,
        StateDemo::Counts& stateCounts)
        : o(options),
          d(data),
          m_countries(countries),
          m_bundles(bundles),
          m_clips(clips),
          m_stateCounts(stateCounts),
          root(options.output) {}

    // The order matters: Prepare empties the folder before anything is written, and MakeRows needs
    // the countries already sorted and cut. The marker file is written last, so a run that fails
    // after writing something leaves a folder without it, which the next Prepare refuses to clear.
    bool Go(std::string& error) {
        if (!Prepare(error) || !LoadCountries(error) || !MakeRows(error)) return false;
        for (const Category& c : d.categories) {
            Progress("category " + c.key);
            if (!WriteCategory(c, error)) return false;
        }
        return WriteShared(error) && WriteDescription(error) && WriteEdition(error) &&
               WriteFile(root / DemoGenerator::kMarkerFile, "globe-content demo\n", error);
    }

private:
    const DemoGenerator::Options& o;
    const DemoDataReader::Data& d;
    std::vector<Country>& m_countries;
    std::vector<std::string>& m_bundles;
    int& m_clips;
    StateDemo::Counts& m_stateCounts;
    fs::path root;
    // The places from the zone1970 table; they supply the city fields of the countries and the
    // weather lists.
    std::vector<ZoneTableReader::City> m_cities;
    // Country code to index in m_countries. Countries cut by the item limit are absent.
    std::map<std::string, size_t> m_byCode;
    // The rows that come from the Debian data, by the source name the sets use.
    std::map<std::string, std::vector<Fields>> m_rows;

    void Progress(const std::string& line) const {
        if (o.progress) o.progress(line);
    }

    // An item limit of zero or less means no limit. With a limit of 5, 200 rows become 5 and 3
    // rows stay 3.
    size_t Limit(size_t n) const { return o.itemLimit > 0 ? std::min<size_t>(n, size_t(o.itemLimit)) : n; }

    // Accepts a folder that is absent, empty or marked by an earlier finished run. Anything else
    // is refused, so that a mistyped output path does not wipe unrelated files.
    bool Prepare(std::string& error) {
        if (o.output.empty()) {
            error = "no output folder given";
            return false;
        }
        std::error_code ec;
        if (fs::exists(root, ec)) {
            if (!fs::is_directory(root, ec)) {
                error = root.string() + ": exists and is not a folder";
                return false;
            }
            bool empty = fs::directory_iterator(root, ec) == fs::directory_iterator();
            if (!empty && !fs::exists(root / DemoGenerator::kMarkerFile, ec)) {
                error =
                    root.string() + ": not empty and not written by globe-content demo; refusing to clear it";
                return false;
            }
            // Removes the entries but keeps the folder itself. The old marker goes with them.
            for (const auto& entry : fs::directory_iterator(root, ec)) fs::remove_all(entry.path(), ec);
            if (ec) {
                error = root.string() + ": cannot be cleared: " + ec.message();
                return false;
            }
        }
        // An existing folder is no error here, so this one call serves both the cleared and the
        // absent case.
        fs::create_directories(root, ec);
        if (ec) {
            error = root.string() + ": cannot be made: " + ec.message();
            return false;
        }
        return true;
    }

    // Reads the country list with its Chinese names and the zone tables, then leaves m_countries
    // in its final order and m_byCode matching it.
    bool LoadCountries(std::string& error) {
        std::string list, mo, zones, zoneTab, ignored;
        std::map<std::string, std::string> zh;
        std::vector<ZoneTableReader::City> single;
        if (!ReadInputFile(o.isoCodesJson, list, error) || !ReadInputFile(o.isoCodesZh, mo, error) ||
            !MessageCatalogueReader::Parse(mo, o.isoCodesZh, zh, error) ||
            !ReadInputFile(o.zone1970, zones, error) ||
            !ZoneTableReader::Parse(zones, o.zone1970, m_cities, error))
            return false;
        // This table is optional: if no path is given or the file cannot be read, single stays
        // empty and the run goes on. A file that can be read but not parsed still fails the run.
        if (!o.zoneTab.empty() && ReadInputFile(o.zoneTab, zoneTab, ignored) &&
            !ZoneTableReader::Parse(zoneTab, o.zoneTab, single, error))
            return false;
        std::vector<Country> all;
        if (!CountryListReader::Read(list, o.isoCodesJson, zh, ZoneTableReader::MainZones(single, m_cities),
                                     all, error))
            return false;
        // The featured countries first (they get the narration), then the rest by code.
        const std::vector<std::string>& featured = d.countries.featured;
        // The position in the featured list serves as the rank. Codes not listed all get end(),
        // which compares after every real position and equal among themselves, so the code decides
        // between them. With CN and US featured, the order is CN, US, AD, AE and so on.
        auto rank = [&](const Country& c) { return std::find(featured.begin(), featured.end(), c.alpha2); };
        std::stable_sort(all.begin(), all.end(), [&](const Country& a, const Country& b) {
            auto ra = rank(a), rb = rank(b);
            return ra != rb ? ra < rb : a.alpha2 < b.alpha2;
        });
        // Cutting after the sort lets the featured countries survive a small item limit.
        all.resize(Limit(all.size()));
        m_countries = std::move(all);
        // The indexes hold only for the final order, so this has to follow both the sort and the
        // cut.
        for (size_t i = 0; i < m_countries.size(); ++i) m_byCode[m_countries[i].alpha2] = i;
        Progress("countries: " + std::to_string(m_countries.size()) +
                 ", zones: " + std::to_string(m_cities.size()));
        return true;
    }

    // A field of a country by code; empty when the subset left it out.
    std::string CountryField(const std::string& code, std::string Country::*field) const {
        auto it = m_byCode.find(code);
        return it == m_byCode.end() ? "" : m_countries[it->second].*field;
    }

    // The countries with the texts countries.json makes for them and their first ten cities, and
    // the cities of the weather lists.
    bool MakeRows(std::string& error) {
        const DemoDataReader::CountryTexts& texts = d.countries;
        // Fills one template and, on failure, adds the name of the data file that the texts come
        // from.
        auto fill = [&](const std::string& text, const Fields& fields, std::string& out) {
            return DemoDataReader::Fill(text, fields, out, error) || Fail("demo-data/countries.json", error);
        };
        for (size_t i = 0; i < m_countries.size(); ++i) {
            const Country& c = m_countries[i];
            auto english = texts.continentEnglish.find(c.continent);
            // The id counts from 1 and the order from 0. showCountry is "true" for the first
            // voiceItems countries; with voiceItems 3, those are the rows with order 0 to 2.
            Fields f = {{"id", std::to_string(i + 1)},
                        {"order", std::to_string(i)},
                        {"asset", c.key},
                        {"code", c.alpha2},
                        {"zh", c.chinese},
                        {"en", c.english},
                        {"officialZh", c.officialChinese},
                        {"continent", c.continent},
                        {"continentEn", english == texts.continentEnglish.end() ? "" : english->second},
                        {"showCountry", int(i) < o.voiceItems ? "true" : "false"}};
            std::string whereZh, whereEn, describeZh, describeEn;
            // The place sentences are filled only when there is a continent to name; otherwise
            // they stay empty. The English one depends on the translated continent, so a continent
            // missing from continentEnglish drops that sentence alone.
            if ((!c.continent.empty() && !fill(texts.whereZh, f, whereZh)) ||
                (!f["continentEn"].empty() && !fill(texts.whereEn, f, whereEn)))
                return false;
            // Stored before the descriptions are filled, so a description template can use
            // {whereZh} and {whereEn}. Filled the other way round, such a template would fail for
            // want of the field.
            f["whereZh"] = whereZh;
            f["whereEn"] = whereEn;
            if (!fill(texts.describeZh, f, describeZh) || !fill(texts.describeEn, f, describeEn))
                return false;
            f["describeZh"] = describeZh;
            f["describeEn"] = describeEn;
            // The zone tables name cities in English only; the sets use that name for both.
            size_t k = 0;
            // A zone can list several countries; its city counts for the first one. The loop after
            // this one sets the unused fields up to city10 to empty text, because Fill fails on a
            // missing field but accepts an empty one.
            for (const auto& city : m_cities)
                if (city.countries.front() == c.alpha2 && k < 10) f["city" + std::to_string(++k)] = city.name;
            while (k < 10) f["city" + std::to_string(++k)] = "";
            m_rows["countries"].push_back(std::move(f));
        }
        if (!MakeStateRows(error)) return false;
        // Two separate counters, one for each weather list, both running across the whole table.
        size_t domestic = 0, foreign = 0;
        for (const auto& city : m_cities) {
            const std::string& code = city.countries.front();
            std::string key = CountryField(code, &Country::key);
            std::string zone = ZoneTableReader::WeatherZoneFor(city.zone);
            // Drops cities whose country was cut by the item limit and zones without a weather
            // zone. This happens before counting, so the numbers have no gaps.
            if (key.empty() || zone.empty()) continue;
            bool home = code == kHomeCountry;
            // Home cities get plain numbers as ids: "1", "2". Foreign ids put the lower-case
            // country code in front of a count that covers all foreign cities, so a Japanese city
            // that is third in that list gets "jp3", even if it is the first from Japan.
            std::string number = std::to_string(++(home ? domestic : foreign));
            // Longitude first: the weather screen reads the second number as the latitude.
            m_rows[home ? "domesticCities" : "foreignCities"].push_back(
                {{"id", home ? number : ToLowerAscii(code) + number},
                 {"name", city.name},
                 {"zone", city.zone},
                 {"weatherZone", zone},
                 {"latLong", FormatNumber(city.longitude, 4) + "," + FormatNumber(city.latitude, 4)},
                 {"countryKey", key}});
        }
        return true;
    }

    // The countries module's rows from the facts of the same countries, in the same order.
    bool MakeStateRows(std::string& error) {
        // Starts from the caller's fact sources and overrides the files this run has already used,
        // so both sets of rows rest on the same input. A zoneTab set in countryFacts stays in
        // force when the run has none of its own.
        CountryFacts::Sources sources = o.countryFacts;
        sources.isoCodesJson = o.isoCodesJson;
        sources.isoCodesZh = o.isoCodesZh;
        sources.zone1970 = o.zone1970;
        if (!o.zoneTab.empty()) sources.zoneTab = o.zoneTab;
        // Restricts the facts to the countries left after the limit.
        for (const Country& c : m_countries) sources.only.push_back(c.alpha2);
        std::vector<CountryFacts::Country> facts, ordered;
        if (!CountryFacts::Read(sources, facts, error)) return false;
        // Puts the facts into the order of m_countries, whatever order they were read in. A
        // country without facts simply gets no row.
        for (const Country& c : m_countries)
            for (const auto& f : facts)
                if (f.alpha2 == c.alpha2) ordered.push_back(f);
        std::vector<std::string> duplicates;
        // Also fills the counts that the progress line below and about.txt report. Duplicate keys
        // are reported as progress and do not stop the run.
        m_rows["stateCountries"] = StateDemo::Rows(ordered, o.voiceItems, m_stateCounts, duplicates);
        for (const std::string& key : duplicates) Progress("state: the key " + key + " is taken; left out");
        Progress("state: " + std::to_string(m_stateCounts.countries) + " countries with a flag, " +
                 std::to_string(m_stateCounts.withoutFlag) + " without");
        return true;
    }

    // A category's items with the fields every item has: its id, its place in the list and, for
    // an item with a "countryCode", that country's key and name.
    std::vector<Fields> Items(const Category& c) {
        // Returns a copy of the prepared rows, which already have their ids and order, so the
        // numbering below is skipped.
        if (!c.itemSource.empty()) return m_rows[c.itemSource];
        std::vector<Fields> items = c.items;
        for (size_t i = 0; i < items.size(); ++i) {
            Fields& f = items[i];
            // With firstId 0 the ids run "0", "1", "2"; with the default they start at "1". An
            // "id" or "order" written in the item itself is overwritten.
            f["id"] = std::to_string(c.firstId + int(i));
            f["order"] = std::to_string(i);
            // For a country left out by the item limit both fields are still set, but empty, so
            // templates that name them can be filled.
            if (auto code = f.find("countryCode"); code != f.end()) {
                f["countryKey"] = CountryField(code->second, &Country::key);
                f["countryName"] = CountryField(code->second, &Country::chinese);
            }
        }
        return items;
    }

    // Builds the XML text of one configuration set: it picks the rows, shortens them, fills the
    // layouts for each row and then the trailing elements.
    bool SetText(const Category& c, const DemoDataReader::Set& set, const std::vector<Fields>& items,
                 std::string& xml, std::string& error) {
        // A copy, because the rows are shortened and given a key below, while the originals serve
        // other sets too.
        std::vector<Fields> rows = set.items.empty() ? items : m_rows[set.items];
        if (!set.uncapped) rows.resize(Limit(rows.size()));
        // This bound applies to uncapped sets as well. From 300 rows with an item limit of 5 and
        // most 40, an uncapped set keeps 40 and an ordinary one keeps 5.
        if (set.most > 0) rows.resize(std::min(rows.size(), set.most));
        auto fill = [&](const DemoDataReader::Layout& layout, const Fields& fields,
                        XmlSetWriter::Fields& out) {
            // Appends the name first and fills the value straight into the new entry, which keeps
            // the order of the layout.
            for (const auto& [name, text] : layout)
                if (!DemoDataReader::Fill(text, fields, out.emplace_back(name, "").second, error))
                    return false;
            return true;
        };
        XmlSetWriter::Set out{set.root, set.array, set.item, {}, {}};
        for (Fields& row : rows) {
            // Set here because the same country or city rows can serve several categories, and
            // {key} must name the one being written.
            row["key"] = c.key;
            XmlSetWriter::Item item;
            if (!fill(set.attributes, row, item.attributes) || !fill(set.elements, row, item.elements))
                return Fail("demo-data/categories/" + c.key + ".json: set " + set.name, error);
            out.items.push_back(std::move(item));
        }
        // No row belongs to the trailing elements, so {key} is the only field they may use; any
        // other name fails the set.
        if (!fill(set.trailing, {{"key", c.key}}, out.trailing))
            return Fail("demo-data/categories/" + c.key + ".json: set " + set.name, error);
        xml = XmlSetWriter::Write(out);
        return true;
    }

    // Writes every bundle folder of one category and then records their names. The README files
    // make sure that the models and voice folders exist even when they hold no models or clips.
    bool WriteCategory(const Category& c, std::string& error) {
        std::vector<Fields> items = Items(c);
        // The shortened list drives models and clips. The sets get the full one, since an uncapped
        // set may need all the items.
        const std::vector<Fields> narrated(items.begin(), items.begin() + Limit(items.size()));

        ojson scene = c.scene.is_null() ? d.scene : c.scene;
        if (!DemoDataReader::FillDocument(scene, {{"scene", c.sceneName}, {"key", c.key}, {"title", c.title}},
                                          error))
            return Fail("demo-data/" + (c.scene.is_null() ? std::string("scene.json") : c.scenePath), error);
        if (c.itemSource == "stateCountries") {
            // Comes after the general filling and before the scene is written, so the marker
            // places end up in the file.
            StateDemo::FillMarkerPlaces(scene, items);
            if (!WriteFile(root / (c.key + "-data") / "about.txt", StateDemo::About(m_stateCounts), error))
                return false;
        }
        if (!WriteFile(root / (c.key + "-scene") / (c.sceneName + ".json"), scene.dump(2) + "\n", error))
            return false;

        for (const DemoDataReader::Set& set : c.sets) {
            std::string xml;
            if (!SetText(c, set, items, xml, error) ||
                !WriteFile(root / (c.key + "-data") / (set.name + ".xml"), xml, error))
                return false;
        }

        fs::path models = root / (c.key + "-models");
        // An empty primitive means one picture per item, and "none" skips the loop. Any other
        // value gives one model document per item.
        for (const Fields& item : narrated) {
            if (c.primitive == "none") break;
            const std::string& name = item.at("asset");
            if (c.primitive.empty()) {
                if (!WriteFile(models / (name + ".png"), PngWriter::Disc(64, ColourFor(name)), error))
                    return false;
                continue;
            }
            // A fresh copy for each item; once filled, the document has no placeholders left for
            // the next one.
            ojson model = d.model;
            if (!DemoDataReader::FillDocument(model,
                                              {{"name", name},
                                               {"primitive", c.primitive},
                                               {"colour", HexColour(ColourFor(name))},
                                               {"key", c.key},
                                               {"zh", item.count("zh") ? item.at("zh") : name}},
                                              error))
                return Fail("demo-data/model.json", error);
            if (!WriteFile(models / (name + ".json"), model.dump(2) + "\n", error)) return false;
        }
        // content.json names the models bundle in any case, so a category without models still
        // needs a file in that folder.
        if ((narrated.empty() || c.primitive == "none") &&
            !WriteFile(models / "README.txt", "No models in this demo module.\n", error))
            return false;

        // A negative voiceItems counts as zero. With 5 items and voiceItems 3, the first 3 are
        // spoken in each language.
        size_t clipCount = std::min<size_t>(narrated.size(), size_t(std::max(0, o.voiceItems)));
        for (const DemoDataReader::Voice& v : d.voices) {
            fs::path folder = root / (c.key + "-voice-" + v.language);
            std::string note = "Narration of the demo module '" + c.key + "', spoken by espeak-ng (voice " +
                               v.voice + ").\n";
            if (!o.voices) note += "Generated without voices: no clips.\n";
            if (!WriteFile(folder / "README.txt", note, error)) return false;
            if (!o.voices) continue;
            for (size_t i = 0; i < clipCount; ++i) {
                std::string said;
                // Words the category gives for this language take the place of the voice's general
                // sentence.
                auto own = c.voiceSays.find(v.language);
                if (!DemoDataReader::Fill(own == c.voiceSays.end() ? v.says : own->second, narrated[i], said,
                                          error))
                    return Fail("demo-data/demo.json: voice " + v.language, error);
                // The clip has the same base name as the item's model or picture, the asset name.
                std::string wav = (folder / (narrated[i].at("asset") + ".wav")).string();
                if (!NarrationWriter::Speak(o.espeak, v.voice, said, wav, error)) return false;
                ++m_clips;
            }
        }
        // Reached only when the whole category has been written, so the list never names a
        // category that failed halfway.
        for (std::string& bundle : CategoryBundles(c.key, d)) m_bundles.push_back(std::move(bundle));
        return true;
    }

    // The font keeps its own file name. The texts from the demo data go to the paths they give
    // below the root, and the button picture is drawn here.
    bool WriteShared(std::string& error) {
        std::string font;
        if (!ReadInputFile(o.font, font, error)) return false;
        if (!WriteFile(root / "fonts" / fs::path(o.font).filename(), font, error)) return false;
        for (const auto& [path, text] : d.files)
            if (!WriteFile(root / path, text, error)) return false;
        if (!WriteFile(root / "common" / "ui" / "button.png", PngWriter::Disc(32, 0x26ACA3), error))
            return false;
        // Added once for the whole run, although WriteDescription repeats these names under every
        // category.
        m_bundles.insert(m_bundles.end(), std::begin(kSharedBundles), std::end(kSharedBundles));
        return true;
    }

    // Lists each category with its own bundles followed by the shared ones. The names come from
    // CategoryBundles again, so they match the folders without reading the disk.
    bool WriteDescription(std::string& error) {
        ojson categories = ojson::array();
        for (const Category& c : d.categories) {
            ojson items = CategoryBundles(c.key, d);
            for (const char* shared : kSharedBundles) items.push_back(shared);
            categories.push_back({{"category", c.key}, {"items", items}});
        }
        ojson doc = {
            {"minialVersion", d.minialVersion}, {"compression", d.compression}, {"categories", categories}};
        return WriteFile(root / "content.json", doc.dump(2) + "\n", error);
    }

    // One downloadable globe edition, so the tracking data overlay has a package to fetch.
    bool WriteEdition(std::string& error) {
        ojson items = ojson::array();
        for (const DemoDataReader::Placement& p : d.placements) {
            // Placements name a category by key, but the edition file needs its scene name. An
            // unknown key ends the run, as there is no scene to point to.
            const Category* category = FindCategory(d, p.category);
            if (!category) {
                error = "demo-data/demo.json: a placement for the unknown category \"" + p.category + "\"";
                return false;
            }
            // The data gives a height and a turn about the y axis; the other position and rotation
            // parts are fixed at zero.
            items.push_back({{"module", category->sceneName},
                             {"trackerName", p.tracker},
                             {"scale", p.scale},
                             {"localposition", {{"x", 0.0}, {"y", p.y}, {"z", 0.0}}},
                             {"rotation", {{"x", 0.0}, {"y", p.turn}, {"z", 0.0}}},
                             {"lookLength", p.lookLength}});
        }
        TrackingDataset dataset;
        // The dataset refers to its data file by name, so this must be the same constant as the
        // file name used in the last write below.
        dataset.dataFile = TrackingPackage::kDataFile;
        for (const std::string& target : d.targets)
            dataset.targets.push_back(DatasetWriter::MakeTarget(target, DatasetWriter::kDefaultPoints,
                                                                DemoGenerator::kEditionCode));
        Progress(std::string("edition ") + DemoGenerator::kEditionCode);
        // This folder is added neither to m_bundles nor to content.json.
        fs::path folder = root / "Data" / DemoGenerator::kEditionCode;
        return WriteFile(folder / TrackingPackage::kConfigFile, ojson({{"items", items}}).dump(2) + "\n",
                         error) &&
               WriteFile(folder / TrackingPackage::kXmlFile, DatasetWriter::XmlText(dataset), error) &&
               WriteFile(folder / TrackingPackage::kDataFile, DatasetWriter::FeatureBytes(dataset), error);
    }
};

}  // namespace

// Clears the results of an earlier call first, since Run appends to the bundles and counts the
// clips upwards. That happens even if the built-in data then cannot be read, so old results do not
// survive a failed call.
bool DemoGenerator::Generate(const Options& options, std::string& error) {
    m_countries.clear();
    m_bundles.clear();
    m_clips = 0;
    m_stateCounts = {};
    const DemoDataReader::Data* data = DemoDataReader::BuiltIn(error);
    if (!data) return false;
    Run run(options, *data, m_countries, m_bundles, m_clips, m_stateCounts);
    return run.Go(error);
}

// Returns the category name unchanged when it is unknown or the built-in data cannot be read; the
// error text is dropped, so callers cannot tell these cases apart.
std::string DemoGenerator::SceneNameFor(const std::string& category) {
    std::string error;
    const DemoDataReader::Data* data = DemoDataReader::BuiltIn(error);
    const Category* c = data ? FindCategory(*data, category) : nullptr;
    return c ? c->sceneName : category;
}
