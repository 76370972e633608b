#include "tools/globe-content/DemoGenerator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "tools/globe-content/DatasetWriter.h"
#include "tools/globe-content/TrackingPackage.h"

extern char** environ;

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

// ---------------------------------------------------------------------------------------------
// Files

bool ReadFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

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

std::string ToLowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The asset key of a name: its ASCII letters and digits, lower case ("South Korea" -> "southkorea").
std::string KeyFromName(const std::string& name) {
    std::string key;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            key += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
    }
    return key;
}

uint32_t Fnv1a(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// ---------------------------------------------------------------------------------------------
// XML configuration sets, written as the app's serializer writes them.

struct XmlItem {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::pair<std::string, std::string>> elements;
};

struct XmlSet {
    std::string root, array, item;
    std::vector<XmlItem> items;
    // Elements of the set itself after the array.
    std::vector<std::pair<std::string, std::string>> trailing;
};

std::string XmlEscape(const std::string& text, bool attribute) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default:
                out += c;
        }
    }
    return out;
}

void WriteElement(std::string& out, const std::string& indent, const std::string& name,
                  const std::string& value) {
    if (value.empty())
        out += indent + "<" + name + " />\n";
    else
        out += indent + "<" + name + ">" + XmlEscape(value, false) + "</" + name + ">\n";
}

std::string WriteXmlSet(const XmlSet& set) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<" + set.root +
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";
    out += "  <" + set.array + ">\n";
    for (const XmlItem& item : set.items) {
        out += "    <" + set.item;
        for (const auto& [name, value] : item.attributes)
            out += " " + name + "=\"" + XmlEscape(value, true) + "\"";
        out += ">\n";
        for (const auto& [name, value] : item.elements) WriteElement(out, "      ", name, value);
        out += "    </" + set.item + ">\n";
    }
    out += "  </" + set.array + ">\n";
    for (const auto& [name, value] : set.trailing) WriteElement(out, "  ", name, value);
    out += "</" + set.root + ">\n";
    return out;
}

std::string FormatNumber(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// A tiny PNG writer (stored deflate blocks), for the picture modules' stand-in pictures.

uint32_t Crc32(const std::string& bytes, size_t from) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
    PutU32(png, static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png += type;
    png += data;
    PutU32(png, Crc32(png, start));
}

// A `size` x `size` RGB picture: the colour with a lighter disc in the middle.
std::string SolidPng(int size, uint32_t rgb) {
    std::string raw;
    for (int y = 0; y < size; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < size; ++x) {
            double dx = x - size / 2.0, dy = y - size / 2.0;
            bool inner = dx * dx + dy * dy < size * size / 9.0;
            for (int shift = 16; shift >= 0; shift -= 8) {
                int c = static_cast<int>((rgb >> shift) & 0xFF);
                if (inner) c = (c + 255) / 2;
                raw += static_cast<char>(c);
            }
        }
    }
    std::string z = "\x78\x01";
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, pos, n);
        pos += n;
        if (last) break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutU32(ihdr, static_cast<uint32_t>(size));
    PutU32(ihdr, static_cast<uint32_t>(size));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", "");
    return png;
}

constexpr std::array<uint32_t, 12> kPalette = {0xE53935, 0xFB8C00, 0xFDD835, 0x7CB342, 0x00897B, 0x039BE5,
                                               0x3949AB, 0x8E24AA, 0xD81B60, 0x6D4C41, 0x546E7A, 0x26ACA3};

uint32_t ColourFor(const std::string& name) {
    return kPalette[Fnv1a(name) % kPalette.size()];
}

std::string HexColour(uint32_t rgb) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%06X", rgb & 0xFFFFFF);
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// The categories

struct DemoItem {
    int id = 0;
    std::string zh, en, asset, describeZh, describeEn;
    // Elements after those of the item record, in order.
    std::vector<std::pair<std::string, std::string>> extra;
};

struct DataSet {
    std::string name;  // "ConfigDinosaurSet"
    std::string text;
};

struct CategoryContent {
    std::vector<DataSet> sets;
    std::vector<DemoItem> narration;  // the items that get clips, in order
    std::vector<std::string> models;  // template names
    std::string primitive = "Cube";
    bool pictures = false;  // the models bundle holds pictures instead of templates
};

struct CategoryInfo {
    const char* key;
    const char* chinese;
};

// The module table of the app, in its order; "obor" is a category without a display name.
constexpr CategoryInfo kCategories[] = {
    {"aerospace", "航空航天"},     {"languagemap", "世界语言"},
    {"seaanimals", "海洋生物"},    {"plantandanimalsystem", "动物植物"},
    {"satellite", "人造卫星"},     {"dinosaur", "恐龙世界"},
    {"state", "世界国家"},         {"buildings", "名胜建筑"},
    {"continents", "大洲大洋"},    {"naturegeology", "自然地质"},
    {"oceancurrent", "全球洋流"},  {"solarsystem", "太阳系"},
    {"sunmoonsystem", "地月系统"}, {"weather", "天气预报"},
    {"weathersystem", "天气现象"}, {"famousperson", "历史名人"},
    {"universities", "著名学府"},  {"vr360", "全景世界"},
    {"vr360cn", "全景中国"},       {"pintu", "地理拼图"},
    {"exercises", "知识题库"},     {"ourplanet", "地球家园"},
    {"obor", "一带一路"},
};

std::vector<std::pair<std::string, std::string>> ModeElements(const DemoItem& item) {
    std::vector<std::pair<std::string, std::string>> e = {
        {"Chinese", item.zh},      {"Chinese_PinYin", ""},        {"English", item.en},
        {"AssetName", item.asset}, {"Describe", item.describeZh}, {"Describe_PinYin", ""}};
    e.insert(e.end(), item.extra.begin(), item.extra.end());
    return e;
}

XmlSet ModeSet(const std::string& root, const std::string& array, const std::string& itemName,
               const std::vector<DemoItem>& items) {
    XmlSet set{root, array, itemName, {}, {}};
    for (const DemoItem& item : items)
        set.items.push_back({{{"id", std::to_string(item.id)}}, ModeElements(item)});
    return set;
}

struct Row {
    const char* asset;
    const char* zh;
    const char* en;
    const char* describeZh;
    const char* describeEn;
};

std::vector<DemoItem> Items(std::initializer_list<Row> rows, int firstId = 1) {
    std::vector<DemoItem> out;
    int id = firstId;
    for (const Row& r : rows) out.push_back({id++, r.zh, r.en, r.asset, r.describeZh, r.describeEn, {}});
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Readers of the Debian data

bool DemoGenerator::ParseMo(std::string_view bytes, const std::string& label,
                            std::map<std::string, std::string>& out, std::string& error) {
    auto u32 = [&](size_t at, bool big, uint32_t& v) {
        if (at > bytes.size() || bytes.size() - at < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        v = big ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        return true;
    };
    uint32_t magic = 0;
    if (!u32(0, false, magic)) {
        error = label + ": too short for a message catalogue";
        return false;
    }
    bool big;
    if (magic == 0x950412DEu)
        big = false;
    else if (magic == 0xDE120495u)
        big = true;
    else {
        error = label + ": not a message catalogue (bad magic number)";
        return false;
    }
    uint32_t count = 0, originals = 0, translations = 0;
    if (!u32(8, big, count) || !u32(12, big, originals) || !u32(16, big, translations)) {
        error = label + ": header cut short";
        return false;
    }
    auto text = [&](uint32_t table, uint32_t index, std::string& s) {
        uint32_t length = 0, offset = 0;
        size_t at = size_t(table) + size_t(index) * 8;
        if (!u32(at, big, length) || !u32(at + 4, big, offset)) return false;
        if (offset > bytes.size() || bytes.size() - offset < length) return false;
        s.assign(bytes.data() + offset, length);
        return true;
    };
    for (uint32_t i = 0; i < count; ++i) {
        std::string id, translation;
        if (!text(originals, i, id) || !text(translations, i, translation)) {
            error = label + ": entry " + std::to_string(i) + " points outside the file";
            return false;
        }
        if (size_t ctx = id.find('\x04'); ctx != std::string::npos) id.erase(0, ctx + 1);
        if (size_t plural = id.find('\0'); plural != std::string::npos) id.resize(plural);
        if (size_t plural = translation.find('\0'); plural != std::string::npos) translation.resize(plural);
        if (id.empty() || translation.empty()) continue;
        out[id] = translation;
    }
    return true;
}

bool DemoGenerator::ParseIsoCoordinate(std::string_view text, double& latitude, double& longitude) {
    // Latitude has 2 degree digits, longitude 3, each followed by minutes and maybe seconds.
    auto part = [](std::string_view s, size_t degreeDigits, double& value) {
        if (s.size() < 1 + degreeDigits + 2 || (s[0] != '+' && s[0] != '-')) return false;
        std::string_view digits = s.substr(1);
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        size_t rest = digits.size() - degreeDigits;
        if (rest != 2 && rest != 4) return false;
        auto number = [&](size_t from, size_t n) { return std::stoi(std::string(digits.substr(from, n))); };
        int minutes = number(degreeDigits, 2);
        int seconds = rest == 4 ? number(degreeDigits + 2, 2) : 0;
        if (minutes >= 60 || seconds >= 60) return false;
        value = number(0, degreeDigits) + minutes / 60.0 + seconds / 3600.0;
        if (s[0] == '-') value = -value;
        return true;
    };
    size_t split = text.find_first_of("+-", 1);
    if (split == std::string_view::npos) return false;
    double lat = 0, lon = 0;
    if (!part(text.substr(0, split), 2, lat) || !part(text.substr(split), 3, lon)) return false;
    if (std::fabs(lat) > 90 || std::fabs(lon) > 180) return false;
    latitude = lat;
    longitude = lon;
    return true;
}

bool DemoGenerator::ParseZoneTable(std::string_view text, const std::string& label, std::vector<City>& out,
                                   std::string& error) {
    size_t lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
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
        size_t slash = city.zone.find_last_of('/');
        if (slash == std::string::npos || slash + 1 >= city.zone.size())
            return fail("bad zone name '" + city.zone + "'");
        city.name = city.zone.substr(slash + 1);
        std::replace(city.name.begin(), city.name.end(), '_', ' ');
        out.push_back(std::move(city));
    }
    return true;
}

std::string DemoGenerator::SceneNameFor(const std::string& category) {
    static const std::map<std::string, std::string> kScenes = {
        {"state", "State"},
        {"weather", "Weather"},
        {"weathersystem", "WeatherSystem"},
        {"solarsystem", "SolarSystem"},
        {"sunmoonsystem", "SunMoonSystem"},
        {"plantandanimalsystem", "PlantAndAnimalSystem"},
    };
    auto it = kScenes.find(category);
    return it == kScenes.end() ? category : it->second;
}

std::string DemoGenerator::ContinentFor(const std::string& alpha2, const std::string& zone) {
    static const std::set<std::string> kSouthAmerica = {"AR", "BO", "BR", "CL", "CO", "EC", "FK", "GF",
                                                        "GS", "GY", "PE", "PY", "SR", "UY", "VE"};
    static const std::set<std::string> kAtlanticEurope = {"IS", "FO", "SJ", "PT", "ES"};
    static const std::set<std::string> kAtlanticAfrica = {"CV", "SH", "ST"};
    static const std::set<std::string> kIndianAsia = {"MV", "IO", "CC", "CX"};
    std::string area = zone.substr(0, zone.find('/'));
    if (area == "Asia") return "亚洲";
    if (area == "Europe" || area == "Arctic") return "欧洲";
    if (area == "Africa") return "非洲";
    if (area == "Australia" || area == "Pacific") return "大洋洲";
    if (area == "Antarctica") return "南极洲";
    if (area == "America") return kSouthAmerica.count(alpha2) ? "南美洲" : "北美洲";
    if (area == "Atlantic") {
        if (kAtlanticEurope.count(alpha2)) return "欧洲";
        if (kAtlanticAfrica.count(alpha2)) return "非洲";
        if (kSouthAmerica.count(alpha2)) return "南美洲";
        return "北美洲";
    }
    if (area == "Indian") return kIndianAsia.count(alpha2) ? "亚洲" : "非洲";
    return "";
}

// ---------------------------------------------------------------------------------------------
// The generator

namespace {

const char* ContinentEnglish(const std::string& zh) {
    static const std::map<std::string, const char*> kNames = {{"亚洲", "Asia"},
                                                              {"欧洲", "Europe"},
                                                              {"非洲", "Africa"},
                                                              {"北美洲", "North America"},
                                                              {"南美洲", "South America"},
                                                              {"大洋洲", "Oceania"},
                                                              {"南极洲", "Antarctica"}};
    auto it = kNames.find(zh);
    return it == kNames.end() ? "" : it->second;
}

// The weather tabs group cities by these names.
std::string WeatherZone(const std::string& zone) {
    std::string area = zone.substr(0, zone.find('/'));
    if (area == "Asia" || area == "Europe" || area == "America" || area == "Africa") return area;
    if (area == "Australia" || area == "Pacific") return "Oceania";
    return "";
}

class Run {
public:
    Run(const DemoGenerator::Options& options, std::vector<DemoGenerator::Country>& countries,
        std::vector<std::string>& bundles, int& clips)
        : o(options), m_countries(countries), m_bundles(bundles), m_clips(clips), root(options.output) {}

    bool Go(std::string& error) {
        if (!Prepare(error) || !LoadCountries(error)) return false;
        for (const CategoryInfo& c : kCategories) {
            Progress(std::string("category ") + c.key);
            CategoryContent content = Build(c.key);
            if (!WriteCategory(c, content, error)) return false;
        }
        return WriteShared(error) && WriteDescription(error) && WriteEdition(error) &&
               WriteFile(root / DemoGenerator::kMarkerFile, "globe-content demo\n", error);
    }

private:
    const DemoGenerator::Options& o;
    std::vector<DemoGenerator::Country>& m_countries;
    std::vector<std::string>& m_bundles;
    int& m_clips;
    fs::path root;
    std::vector<DemoGenerator::City> m_cities;
    std::map<std::string, size_t> m_byCode;

    void Progress(const std::string& line) const {
        if (o.progress) o.progress(line);
    }

    size_t Limit(size_t n) const { return o.itemLimit > 0 ? std::min<size_t>(n, size_t(o.itemLimit)) : n; }

    template <class T>
    std::vector<T> Cap(std::vector<T> v) const {
        v.resize(Limit(v.size()));
        return v;
    }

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
            for (const auto& entry : fs::directory_iterator(root, ec)) fs::remove_all(entry.path(), ec);
            if (ec) {
                error = root.string() + ": cannot be cleared: " + ec.message();
                return false;
            }
        }
        fs::create_directories(root, ec);
        if (ec) {
            error = root.string() + ": cannot be made: " + ec.message();
            return false;
        }
        return true;
    }

    bool LoadCountries(std::string& error) {
        std::string text;
        if (!ReadFile(o.isoCodesJson, text, error)) return false;
        auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("3166-1") || !doc["3166-1"].is_array()) {
            error = o.isoCodesJson + ": not a country list (expected an object with the array \"3166-1\")";
            return false;
        }
        std::string mo;
        std::map<std::string, std::string> zh;
        if (!ReadFile(o.isoCodesZh, mo, error) || !DemoGenerator::ParseMo(mo, o.isoCodesZh, zh, error))
            return false;

        std::string zones;
        if (!ReadFile(o.zone1970, zones, error) ||
            !DemoGenerator::ParseZoneTable(zones, o.zone1970, m_cities, error))
            return false;
        // Each country's own main zone, from zone.tab when there is one, else its first zone1970 line.
        std::map<std::string, std::string> mainZone;
        std::vector<DemoGenerator::City> single;
        std::string zoneTab;
        std::string ignored;
        if (!o.zoneTab.empty() && ReadFile(o.zoneTab, zoneTab, ignored) &&
            !DemoGenerator::ParseZoneTable(zoneTab, o.zoneTab, single, error))
            return false;
        for (const auto& city : single) mainZone.emplace(city.countries.front(), city.zone);
        for (const auto& city : m_cities)
            for (const auto& code : city.countries) mainZone.emplace(code, city.zone);

        std::vector<DemoGenerator::Country> all;
        std::set<std::string> keys;
        for (const auto& entry : doc["3166-1"]) {
            auto field = [&](const char* name) {
                auto it = entry.find(name);
                return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            DemoGenerator::Country c;
            c.alpha2 = field("alpha_2");
            std::string name = field("name");
            if (c.alpha2.size() != 2 || name.empty()) {
                error = o.isoCodesJson + ": an entry without \"alpha_2\" or \"name\"";
                return false;
            }
            std::string common = field("common_name");
            c.english = common.empty() ? name : common;
            c.officialEnglish = field("official_name").empty() ? name : field("official_name");
            auto translate = [&](const std::string& english) {
                auto it = zh.find(english);
                return it == zh.end() ? std::string() : it->second;
            };
            c.chinese = translate(c.english);
            if (c.chinese.empty()) c.chinese = translate(name);
            if (c.chinese.empty()) c.chinese = c.english;
            c.officialChinese = translate(c.officialEnglish);
            if (c.officialChinese.empty()) c.officialChinese = c.chinese;
            c.key = KeyFromName(c.english);
            if (c.key.empty() || keys.count(c.key)) c.key += ToLowerAscii(c.alpha2);
            keys.insert(c.key);
            if (auto it = mainZone.find(c.alpha2); it != mainZone.end())
                c.continent = DemoGenerator::ContinentFor(c.alpha2, it->second);
            all.push_back(std::move(c));
        }
        // A few well-known countries first (they get the narration), then the rest by code.
        static const char* kFeatured[] = {"CN", "JP", "US", "GB", "FR", "RU",
                                          "BR", "AU", "EG", "IN", "CA", "DE"};
        auto rank = [](const DemoGenerator::Country& c) {
            for (size_t i = 0; i < std::size(kFeatured); ++i)
                if (c.alpha2 == kFeatured[i]) return i;
            return std::size(kFeatured);
        };
        std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) {
            size_t ra = rank(a), rb = rank(b);
            return ra != rb ? ra < rb : a.alpha2 < b.alpha2;
        });
        m_countries = Cap(std::move(all));
        for (size_t i = 0; i < m_countries.size(); ++i) m_byCode[m_countries[i].alpha2] = i;
        Progress("countries: " + std::to_string(m_countries.size()) +
                 ", zones: " + std::to_string(m_cities.size()));
        return true;
    }

    // The key of a country by code; empty when the subset left it out.
    std::string CountryKey(const std::string& code) const {
        auto it = m_byCode.find(code);
        return it == m_byCode.end() ? "" : m_countries[it->second].key;
    }
    std::string CountryZh(const std::string& code) const {
        auto it = m_byCode.find(code);
        return it == m_byCode.end() ? "" : m_countries[it->second].chinese;
    }

    DemoItem CountryItem(size_t index) const {
        const auto& c = m_countries[index];
        DemoItem item;
        item.id = int(index) + 1;
        item.zh = c.chinese;
        item.en = c.english;
        item.asset = c.key;
        std::string where = c.continent.empty() ? "" : "位于" + c.continent + "，";
        item.describeZh = c.chinese + where + "ISO代码是" + c.alpha2 + "。";
        std::string continent = ContinentEnglish(c.continent);
        item.describeEn = c.english + (continent.empty() ? "" : std::string(" is in ") + continent + ",") +
                          " and its ISO code is " + c.alpha2 + ".";
        return item;
    }

    std::string CountrySetText() const {
        XmlSet set{"CountrySet", "Countries", "Country", {}, {}};
        for (size_t i = 0; i < m_countries.size(); ++i) {
            DemoItem item = CountryItem(i);
            bool full = int(i) < o.voiceItems;
            item.extra = {{"ShowCountry", full ? "true" : "false"},
                          {"Location", m_countries[i].continent},
                          {"Dress", "（演示内容）" + item.zh + "的服饰。"},
                          {"Food", "（演示内容）" + item.zh + "的美食。"},
                          {"Attraction", "（演示内容）" + item.zh + "的名胜。"}};
            set.items.push_back({{{"id", std::to_string(item.id)}}, ModeElements(item)});
        }
        return WriteXmlSet(set);
    }

    // Cities of the zone table whose first country is in the set, in table order.
    std::vector<const DemoGenerator::City*> CitiesOf(const std::string& code) const {
        std::vector<const DemoGenerator::City*> out;
        for (const auto& city : m_cities)
            if (city.countries.front() == code) out.push_back(&city);
        return out;
    }

    std::string CitySetText() const {
        XmlSet set{"CitySet", "Citys", "City", {}, {}};
        for (size_t i = 0; i < m_countries.size(); ++i) {
            const auto& c = m_countries[i];
            XmlItem item{{{"id", std::to_string(i + 1)}},
                         {{"AssetName", c.key},
                          {"CountryCName", c.chinese},
                          {"CountryJName", c.english},
                          {"CapitalChineseName", ""},
                          {"CapitalJapaneseName", ""}}};
            auto cities = CitiesOf(c.alpha2);
            for (size_t k = 0; k < 10; ++k) {
                // The zone tables name cities in English only; the English name stands in for both.
                std::string name = k < cities.size() ? cities[k]->name : "";
                item.elements.push_back({"CityC" + std::to_string(k + 1), name});
                item.elements.push_back({"CityJ" + std::to_string(k + 1), name});
            }
            set.items.push_back(std::move(item));
        }
        return WriteXmlSet(set);
    }

    std::string GaiKuangText() const {
        XmlSet set{"StateGaiKuangSet", "StateGaiKuangs", "StateGaiKuang", {}, {}};
        for (size_t i = 0; i < m_countries.size(); ++i) {
            const auto& c = m_countries[i];
            std::string dial;
            set.items.push_back({{{"id", std::to_string(i + 1)}},
                                 {{"Chinese", c.chinese},
                                  {"English", c.english},
                                  {"AssetName", c.key},
                                  {"StateFullName", c.officialChinese},
                                  {"Capital", ""},
                                  {"Location", c.continent},
                                  {"Area", ""},
                                  {"Population", ""},
                                  {"NationalDay", ""},
                                  {"Language", ""},
                                  {"Nation", ""},
                                  {"Religion", ""},
                                  {"Administrative", ""},
                                  {"Party", ""},
                                  {"BuildRelations", ""},
                                  {"TimeChange", ""},
                                  {"Currency", ""},
                                  {"InternationalTelephoneCode", ""}}});
        }
        return WriteXmlSet(set);
    }

    std::string CityWeatherText(bool domestic) const {
        XmlSet set = domestic ? XmlSet{"InternalSet", "Internals", "Internal", {}, {}}
                              : XmlSet{"InternationalSet", "Internationals", "International", {}, {}};
        size_t count = 0;
        for (const auto& city : m_cities) {
            const std::string& code = city.countries.front();
            std::string key = CountryKey(code);
            std::string zone = WeatherZone(city.zone);
            if (key.empty() || zone.empty() || (code == "CN") != domestic) continue;
            if (count >= Limit(40)) break;
            ++count;
            // Longitude first: the weather screen reads the second number as the latitude.
            std::string latLong = FormatNumber(city.longitude, 4) + "," + FormatNumber(city.latitude, 4);
            std::string id = domestic ? std::to_string(count) : ToLowerAscii(code) + std::to_string(count);
            set.items.push_back({{{"id", id}},
                                 {{"CityCn", city.name},
                                  {"CityEn", city.name},
                                  {"TimeZone", city.zone},
                                  {"Zone", zone},
                                  {"Tab", "false"},
                                  {"LatLong", latLong},
                                  {"Country", key}}});
        }
        // Domestic rows carry the same fields, with the coordinates before the zone.
        if (domestic)
            for (auto& item : set.items) {
                auto& e = item.elements;
                std::rotate(e.begin() + 2, e.begin() + 5, e.begin() + 6);
            }
        return WriteXmlSet(set);
    }

    CategoryContent Build(const std::string& key) const {
        CategoryContent out;
        auto modeSet = [&](const std::string& name, const std::string& root, const std::string& array,
                           const std::string& item, std::vector<DemoItem> items) {
            items = Cap(std::move(items));
            out.sets.push_back({name, WriteXmlSet(ModeSet(root, array, item, items))});
            out.narration = items;
            for (const auto& i : items) out.models.push_back(i.asset);
        };
        auto countrySet = [&] { out.sets.push_back({"ConfigCountrySet", CountrySetText()}); };

        if (key == "aerospace") {
            out.primitive = "Cylinder";
            modeSet("ConfigAerospaceSet", "AerospaceSet", "Aerospaces", "Aerospace",
                    Items({{"changzheng5", "长征五号", "Long March 5", "长征五号是中国的大型运载火箭。",
                            "Long March 5 is a heavy rocket of China."},
                           {"tiangong", "天宫空间站", "Tiangong space station", "天宫是中国的空间站。",
                            "Tiangong is the space station of China."},
                           {"shenzhou", "神舟飞船", "Shenzhou spacecraft", "神舟飞船把航天员送上太空。",
                            "Shenzhou carries astronauts into space."},
                           {"hubble", "哈勃望远镜", "Hubble telescope", "哈勃望远镜在太空中观察星星。",
                            "The Hubble telescope watches the stars from space."},
                           {"apollo", "阿波罗飞船", "Apollo spacecraft", "阿波罗飞船把人类送上了月球。",
                            "Apollo took people to the Moon."}}));
        } else if (key == "languagemap") {
            struct Lang {
                const char *asset, *area, *code, *name, *script, *zh, *en;
            };
            const Lang langs[] = {
                {"chinese", "亚洲", "CN", "汉语", "hanzi", "汉语是使用人数最多的语言。",
                 "Chinese is spoken by the most people."},
                {"english", "欧洲", "GB", "英语", "latin", "英语在很多国家使用。",
                 "English is used in many countries."},
                {"spanish", "欧洲", "ES", "西班牙语", "latin", "西班牙语在南美洲很常用。",
                 "Spanish is common in South America."},
                {"arabic", "亚洲", "SA", "阿拉伯语", "arabic", "阿拉伯语从右向左书写。",
                 "Arabic is written from right to left."},
                {"russian", "欧洲", "RU", "俄语", "cyrillic", "俄语使用西里尔字母。",
                 "Russian uses the Cyrillic alphabet."},
            };
            XmlSet set{"LanguageSet", "Languages", "Language", {}, {}};
            int id = 1;
            for (const Lang& l : langs) {
                if (size_t(id) > Limit(std::size(langs))) break;
                set.items.push_back({{{"id", std::to_string(id)}},
                                     {{"Area", l.area},
                                      {"Country", CountryZh(l.code)},
                                      {"CountryId", CountryKey(l.code)},
                                      {"AssetName", l.asset},
                                      {"LanguageName", l.name},
                                      {"LanguageId", l.script}}});
                out.narration.push_back({id++, l.name, l.asset, l.asset, l.zh, l.en, {}});
                out.models.push_back(l.asset);
            }
            out.sets.push_back({"ConfigLanguageSet", WriteXmlSet(set)});
            out.primitive = "Quad";
        } else if (key == "seaanimals") {
            out.primitive = "Sphere";
            auto items =
                Items({{"bluewhale", "蓝鲸", "Blue whale", "蓝鲸是地球上最大的动物。",
                        "The blue whale is the largest animal on Earth."},
                       {"dolphin", "海豚", "Dolphin", "海豚很聪明，喜欢成群游泳。",
                        "Dolphins are clever and swim in groups."},
                       {"seaturtle", "海龟", "Sea turtle", "海龟可以游很远的路。",
                        "Sea turtles swim very long distances."},
                       {"shark", "鲨鱼", "Shark", "鲨鱼的牙齿会不断更换。", "Sharks keep growing new teeth."},
                       {"octopus", "章鱼", "Octopus", "章鱼有八条腕足。", "An octopus has eight arms."}});
            const double where[][2] = {{-30, -150}, {20, -40}, {-10, 80}, {0, 160}, {35, 140}};
            for (size_t i = 0; i < items.size(); ++i)
                items[i].extra = {{"Latitude", FormatNumber(where[i][0], 1)},
                                  {"Longtitude", FormatNumber(where[i][1], 1)}};
            modeSet("ConfigSeaAnimalsSet", "SeaAnimalsSet", "Animals", "Animal", items);
        } else if (key == "plantandanimalsystem") {
            out.primitive = "Sphere";
            auto items = Items({{"panda", "大熊猫", "Giant panda", "大熊猫生活在中国的竹林里。",
                                 "Giant pandas live in the bamboo forests of China."},
                                {"kangaroo", "袋鼠", "Kangaroo", "袋鼠用育儿袋带着宝宝。",
                                 "A kangaroo carries its baby in a pouch."},
                                {"giraffe", "长颈鹿", "Giraffe", "长颈鹿是最高的动物。",
                                 "The giraffe is the tallest animal."},
                                {"cactus", "仙人掌", "Cactus", "仙人掌能在沙漠里储存水分。",
                                 "A cactus stores water in the desert."},
                                {"baobab", "猴面包树", "Baobab", "猴面包树的树干又粗又大。",
                                 "The baobab tree has a huge trunk."}});
            const char* codes[] = {"CN", "AU", "KE", "MX", "MG"};
            const char* types[] = {"动物", "动物", "动物", "植物", "植物"};
            for (size_t i = 0; i < items.size(); ++i)
                items[i].extra = {{"Type", types[i]}, {"Ocean", ""}, {"Country", CountryKey(codes[i])}};
            modeSet("ConfigPlantAndAnimalSet", "PlantAndAnimalSet", "PlantsAndAnimals", "PlantAndAnimal",
                    items);
        } else if (key == "satellite") {
            out.primitive = "Cube";
            modeSet(
                "ConfigSatelliteSet", "SatelliteSet", "Satelites", "Satelite",
                Items({{"dongfanghong1", "东方红一号", "Dong Fang Hong 1", "东方红一号是中国第一颗人造卫星。",
                        "Dong Fang Hong 1 was the first satellite of China."},
                       {"beidou", "北斗卫星", "BeiDou", "北斗卫星帮助人们导航。",
                        "BeiDou satellites help people find their way."},
                       {"fengyun", "风云气象卫星", "Fengyun", "风云卫星观察天气和云。",
                        "Fengyun satellites watch the weather."},
                       {"sputnik", "斯普特尼克一号", "Sputnik 1", "斯普特尼克一号是世界上第一颗人造卫星。",
                        "Sputnik 1 was the first satellite in the world."}}));
        } else if (key == "dinosaur") {
            out.primitive = "Cube";
            modeSet("ConfigDinosaurSet", "DinosaurSet", "Dinosaurs", "Dinosaur",
                    Items({{"tyrannosaurus", "霸王龙", "Tyrannosaurus", "霸王龙是凶猛的肉食恐龙。",
                            "Tyrannosaurus was a fierce meat eater."},
                           {"triceratops", "三角龙", "Triceratops", "三角龙头上有三只角。",
                            "Triceratops had three horns on its head."},
                           {"stegosaurus", "剑龙", "Stegosaurus", "剑龙背上长着骨板。",
                            "Stegosaurus had plates on its back."},
                           {"diplodocus", "梁龙", "Diplodocus", "梁龙的脖子和尾巴都很长。",
                            "Diplodocus had a long neck and a long tail."},
                           {"velociraptor", "伶盗龙", "Velociraptor", "伶盗龙跑得很快。",
                            "Velociraptor was a fast runner."}}));
        } else if (key == "state") {
            out.primitive = "Quad";
            countrySet();
            out.sets.push_back({"ConfigCitySet", CitySetText()});
            out.sets.push_back({"ConfigStateGaiKuangSet", GaiKuangText()});
            for (size_t i = 0; i < m_countries.size(); ++i) {
                out.narration.push_back(CountryItem(i));
                out.models.push_back(m_countries[i].key);
            }
        } else if (key == "buildings") {
            out.primitive = "Cube";
            auto items = Items({{"greatwall", "长城", "Great Wall", "长城是中国古代修建的伟大工程。",
                                 "The Great Wall was built in ancient China."},
                                {"eiffeltower", "埃菲尔铁塔", "Eiffel Tower", "埃菲尔铁塔在法国巴黎。",
                                 "The Eiffel Tower stands in Paris, France."},
                                {"pyramids", "金字塔", "Pyramids of Giza", "金字塔是古埃及的陵墓。",
                                 "The pyramids are tombs of ancient Egypt."},
                                {"statueofliberty", "自由女神像", "Statue of Liberty",
                                 "自由女神像在美国纽约。", "The Statue of Liberty is in New York."},
                                {"operahouse", "悉尼歌剧院", "Sydney Opera House", "悉尼歌剧院像一片片白帆。",
                                 "The Sydney Opera House looks like white sails."}});
            const char* codes[] = {"CN", "FR", "EG", "US", "AU"};
            for (size_t i = 0; i < items.size(); ++i)
                items[i].extra = {{"Country", CountryKey(codes[i])}, {"Ocean", ""}};
            modeSet("ConfigBuildingSet", "BuildingSet", "Buildings", "Building", items);
            countrySet();
        } else if (key == "continents") {
            out.primitive = "Plane";
            modeSet(
                "ConfigOceanSet", "OceanSet", "Oceans", "Ocean",
                Items({{"asia", "亚洲", "Asia", "亚洲是面积最大的大洲。", "Asia is the largest continent."},
                       {"europe", "欧洲", "Europe", "欧洲位于亚洲的西边。", "Europe lies west of Asia."},
                       {"northamerica", "北美洲", "North America", "北美洲有广阔的平原和高山。",
                        "North America has wide plains and high mountains."},
                       {"southamerica", "南美洲", "South America", "南美洲有亚马孙雨林。",
                        "South America has the Amazon rainforest."},
                       {"africa", "非洲", "Africa", "非洲有世界上最大的热带沙漠。",
                        "Africa has the largest hot desert in the world."},
                       {"oceania", "大洋洲", "Oceania", "大洋洲由澳大利亚和许多岛屿组成。",
                        "Oceania is Australia and many islands."},
                       {"antarctica", "南极洲", "Antarctica", "南极洲是最冷的大洲。",
                        "Antarctica is the coldest continent."},
                       {"arcticocean", "北冰洋", "Arctic Ocean", "北冰洋是最小的大洋。",
                        "The Arctic Ocean is the smallest ocean."},
                       {"indianocean", "印度洋", "Indian Ocean", "印度洋位于亚洲的南边。",
                        "The Indian Ocean lies south of Asia."},
                       {"pacificocean", "太平洋", "Pacific Ocean", "太平洋是最大的大洋。",
                        "The Pacific is the largest ocean."},
                       {"atlanticocean", "大西洋", "Atlantic Ocean", "大西洋在欧洲和美洲之间。",
                        "The Atlantic lies between Europe and America."}}));
        } else if (key == "naturegeology") {
            out.primitive = "Plane";
            modeSet("ConfigNatureGeologySet", "NatureGeologySet", "NatureGeologys", "NatureGeology",
                    Items({{"seismicbelt", "地震带", "Seismic belt", "地震带是地震多发的地带。",
                            "Earthquakes happen often along seismic belts."},
                           {"volcanicbelt", "火山带", "Volcanic belt", "火山带上分布着许多火山。",
                            "Many volcanoes lie along volcanic belts."},
                           {"continentaldrift", "大陆漂移", "Continental drift", "大陆在非常缓慢地移动。",
                            "The continents move very slowly."},
                           {"pacificplate", "太平洋板块", "Pacific Plate", "太平洋板块是最大的板块。",
                            "The Pacific Plate is the largest plate."}}));
            countrySet();
        } else if (key == "oceancurrent") {
            out.primitive = "Cylinder";
            modeSet("ConfigOceanCurrentSet", "OceanCurrentSet", "Set", "Item",
                    Items({{"oceancurrent", "全球洋流", "Ocean currents", "洋流是海洋中大规模流动的海水。",
                            "Ocean currents are great rivers in the sea."},
                           {"gulfstream", "墨西哥湾暖流", "Gulf Stream", "墨西哥湾暖流是一股强大的暖流。",
                            "The Gulf Stream is a strong warm current."}}));
        } else if (key == "solarsystem") {
            out.primitive = "Sphere";
            modeSet(
                "ConfigSolarSystemSet", "SolarSystemSet", "SolarSystems", "SolarSystem",
                Items({{"sun", "太阳", "Sun", "太阳是一颗发光发热的恒星。",
                        "The Sun is a star that gives light and heat."},
                       {"mercury", "水星", "Mercury", "水星离太阳最近。", "Mercury is closest to the Sun."},
                       {"venus", "金星", "Venus", "金星是天空中最亮的行星。",
                        "Venus is the brightest planet in the sky."},
                       {"earth", "地球", "Earth", "地球是我们生活的家园。", "Earth is our home."},
                       {"mars", "火星", "Mars", "火星看起来是红色的。", "Mars looks red."},
                       {"jupiter", "木星", "Jupiter", "木星是最大的行星。", "Jupiter is the largest planet."},
                       {"saturn", "土星", "Saturn", "土星有美丽的光环。", "Saturn has beautiful rings."},
                       {"uranus", "天王星", "Uranus", "天王星躺着自转。", "Uranus spins on its side."},
                       {"neptune", "海王星", "Neptune", "海王星离太阳最远。",
                        "Neptune is farthest from the Sun."}},
                      0));
        } else if (key == "sunmoonsystem") {
            out.primitive = "Sphere";
            modeSet("ConfigEarthMoonSet", "EarthMoonSet", "EarthMoons", "EarthMoon",
                    Items({{"sun", "太阳", "Sun", "太阳给地球带来光和热。",
                            "The Sun gives the Earth light and heat."},
                           {"earth", "地球", "Earth", "地球绕着太阳转。", "The Earth goes around the Sun."},
                           {"moon", "月球", "Moon", "月球绕着地球转。", "The Moon goes around the Earth."},
                           {"solareclipse", "日食", "Solar eclipse", "月球挡住太阳时发生日食。",
                            "A solar eclipse happens when the Moon hides the Sun."},
                           {"lunareclipse", "月食", "Lunar eclipse", "地球的影子遮住月球时发生月食。",
                            "A lunar eclipse happens when the shadow of the Earth covers the Moon."}}));
        } else if (key == "weather") {
            out.primitive = "Sphere";
            struct Code {
                const char *code, *asset, *zh, *en;
            };
            const Code codes[] = {
                {"0", "sunny", "晴", "Sunny"},        {"1", "cloudy", "多云", "Cloudy"},
                {"2", "overcast", "阴", "Overcast"},  {"7", "rain", "小雨", "Light rain"},
                {"14", "snow", "小雪", "Light snow"}, {"999", "unknown", "未知", "Unknown"}};
            XmlSet set{"WeatherCodeSet", "WeatherCodes", "WeatherCode", {}, {}};
            int id = 1;
            for (const Code& c : codes) {
                set.items.push_back({{}, {{"Code", c.code}, {"Asset", c.asset}}});
                if (size_t(id) <= Limit(std::size(codes))) {
                    out.narration.push_back({id,
                                             c.zh,
                                             c.en,
                                             c.asset,
                                             std::string("今天的天气是") + c.zh + "。",
                                             std::string("The weather today: ") + c.en + ".",
                                             {}});
                    out.models.push_back(c.asset);
                }
                ++id;
            }
            out.sets.push_back({"ConfigWeatherCode", WriteXmlSet(set)});
            out.sets.push_back({"InternalSet", CityWeatherText(true)});
            out.sets.push_back({"InternationalSet", CityWeatherText(false)});
            countrySet();
        } else if (key == "weathersystem") {
            out.primitive = "Sphere";
            modeSet("ConfigWeatherSet", "WeatherSet", "Weathers", "Weather",
                    Items({{"thunder", "雷电", "Thunder and lightning", "雷电常在夏天的雷雨中出现。",
                            "Lightning often comes with summer storms."},
                           {"typhoon", "台风", "Typhoon", "台风是强大的热带风暴。",
                            "A typhoon is a strong tropical storm."},
                           {"rainbow", "彩虹", "Rainbow", "雨后天晴时可能出现彩虹。",
                            "A rainbow may appear after rain."},
                           {"snow", "雪", "Snow", "雪是由小冰晶组成的。",
                            "Snow is made of tiny ice crystals."}}));
            // This set also carries a pinyin text beside its list.
            out.sets.back().text.insert(out.sets.back().text.rfind("</WeatherSet>"),
                                        "  <Chinese_PinYin />\n");
        } else if (key == "famousperson") {
            out.pictures = true;
            auto items = Items({{"confucius", "孔子", "Confucius", "孔子是中国古代伟大的教育家。",
                                 "Confucius was a great teacher of ancient China."},
                                {"libai", "李白", "Li Bai", "李白是唐朝著名的诗人。",
                                 "Li Bai was a famous poet of the Tang dynasty."},
                                {"newton", "牛顿", "Isaac Newton", "牛顿发现了万有引力定律。",
                                 "Newton discovered the law of gravity."},
                                {"curie", "居里夫人", "Marie Curie", "居里夫人两次获得诺贝尔奖。",
                                 "Marie Curie won two Nobel Prizes."},
                                {"einstein", "爱因斯坦", "Albert Einstein", "爱因斯坦提出了相对论。",
                                 "Einstein gave us the theory of relativity."}});
            const double where[][2] = {
                {35.6, 117.0}, {30.9, 104.6}, {52.8, -0.6}, {52.2, 21.0}, {48.4, 10.0}};
            const char* codes[] = {"CN", "CN", "GB", "PL", "DE"};
            for (size_t i = 0; i < items.size(); ++i)
                items[i].extra = {{"Latitude", FormatNumber(where[i][0], 1)},
                                  {"Longtitude", FormatNumber(where[i][1], 1)},
                                  {"Country", CountryKey(codes[i])}};
            modeSet("ConfigFamousPersonSet", "FamousPersonSet", "People", "Person", items);
        } else if (key == "universities") {
            out.pictures = true;
            auto items = Items({{"pku", "北京大学", "Peking University", "北京大学是中国著名的大学。",
                                 "Peking University is a famous university in China."},
                                {"tsinghua", "清华大学", "Tsinghua University", "清华大学在北京。",
                                 "Tsinghua University is in Beijing."},
                                {"harvard", "哈佛大学", "Harvard University", "哈佛大学是美国最古老的大学。",
                                 "Harvard is the oldest university in the United States."},
                                {"oxford", "牛津大学", "University of Oxford", "牛津大学是英国很古老的大学。",
                                 "Oxford is a very old university in England."},
                                {"cambridge", "剑桥大学", "University of Cambridge", "剑桥大学在英国剑桥。",
                                 "The University of Cambridge is in England."}});
            const double where[][2] = {
                {40.0, 116.3}, {40.0, 116.3}, {42.4, -71.1}, {51.8, -1.3}, {52.2, 0.1}};
            for (size_t i = 0; i < items.size(); ++i)
                items[i].extra = {{"Latitude", FormatNumber(where[i][0], 1)},
                                  {"Longtitude", FormatNumber(where[i][1], 1)}};
            modeSet("ConfigUniversitySet", "UniversitySet", "Universitys", "University", items);
        } else if (key == "vr360" || key == "vr360cn") {
            out.pictures = true;
            auto items =
                key == "vr360"
                    ? Items({{"alps", "阿尔卑斯山", "The Alps", "阿尔卑斯山是欧洲最高的山脉。",
                              "The Alps are the highest mountains of Europe."},
                             {"sahara", "撒哈拉沙漠", "Sahara", "撒哈拉沙漠在非洲北部。",
                              "The Sahara lies in northern Africa."},
                             {"amazon", "亚马孙雨林", "Amazon rainforest", "亚马孙雨林是最大的热带雨林。",
                              "The Amazon is the largest rainforest."},
                             {"greatbarrierreef", "大堡礁", "Great Barrier Reef", "大堡礁是最大的珊瑚礁。",
                              "The Great Barrier Reef is the largest coral reef."}})
                    : Items({{"forbiddencity", "故宫", "Forbidden City", "故宫是明清两代的皇宫。",
                              "The Forbidden City was the palace of the emperors."},
                             {"westlake", "西湖", "West Lake", "西湖在杭州，风景优美。",
                              "West Lake in Hangzhou is beautiful."},
                             {"guilin", "桂林山水", "Guilin", "桂林山水甲天下。",
                              "Guilin has famous hills and rivers."},
                             {"potala", "布达拉宫", "Potala Palace", "布达拉宫在拉萨。",
                              "The Potala Palace is in Lhasa."}});
            items = Cap(std::move(items));
            XmlSet set{"VR360Set", "VR360Items", "VR360Item", {}, {}};
            for (const auto& i : items) {
                set.items.push_back({{}, {{"Id", i.asset}, {"Comment", i.describeZh}, {"Name", i.zh}}});
                out.models.push_back(i.asset);
            }
            out.narration = items;
            out.sets.push_back({"ConfigVR360Set", WriteXmlSet(set)});
        } else if (key == "exercises") {
            out.pictures = true;
            auto items = Items(
                {{"q1", "问题一", "Question 1", "世界上最大的大洋是哪一个？", "Which is the largest ocean?"},
                 {"q2", "问题二", "Question 2", "哪个大洲最冷？", "Which continent is the coldest?"},
                 {"q3", "问题三", "Question 3", "离太阳最近的行星是哪一颗？",
                  "Which planet is closest to the Sun?"},
                 {"q4", "问题四", "Question 4", "长城在哪个国家？", "In which country is the Great Wall?"}});
            items = Cap(std::move(items));
            const char* answers[] = {"A", "B", "C", "D"};
            XmlSet set{"ExercisesSet", "Exercises", "Exercise", {}, {}};
            for (size_t i = 0; i < items.size(); ++i) {
                set.items.push_back({{},
                                     {{"Id", items[i].asset},
                                      {"Mode", i % 2 ? "3" : "1"},
                                      {"CorrectAnswer", answers[i % 4]},
                                      {"TitleBG", i % 2 ? items[i].asset + "_bg" : ""},
                                      {"APos", i % 2 ? "120,80" : ""},
                                      {"BPos", i % 2 ? "360,80" : ""},
                                      {"CPos", i % 2 ? "120,240" : ""},
                                      {"DPos", i % 2 ? "360,240" : ""}}});
                out.models.push_back(items[i].asset);
            }
            out.narration = items;
            out.sets.push_back({"ConfigExercisesSet", WriteXmlSet(set)});
        } else if (key == "pintu" || key == "ourplanet") {
            out.primitive = key == "pintu" ? "Plane" : "Sphere";
            auto items = key == "pintu"
                             ? Items({{"asia", "亚洲拼图", "Asia puzzle", "把亚洲的国家拼起来吧。",
                                       "Put the countries of Asia together."},
                                      {"europe", "欧洲拼图", "Europe puzzle", "把欧洲的国家拼起来吧。",
                                       "Put the countries of Europe together."},
                                      {"africa", "非洲拼图", "Africa puzzle", "把非洲的国家拼起来吧。",
                                       "Put the countries of Africa together."}})
                             : Items({{"forest", "森林", "Forests", "森林是很多动物的家。",
                                       "Forests are home to many animals."},
                                      {"ocean", "海洋", "Oceans", "海洋覆盖了地球的大部分。",
                                       "Oceans cover most of the Earth."},
                                      {"desert", "沙漠", "Deserts", "沙漠里很少下雨。",
                                       "It seldom rains in the desert."},
                                      {"glacier", "冰川", "Glaciers", "冰川是缓慢移动的冰。",
                                       "A glacier is ice that moves slowly."}});
            items = Cap(std::move(items));
            // These modules have no set of their own in the app; a generic item list stands in.
            XmlSet set{"ItemSet", "Items", "Item", {}, {}};
            int order = 0;
            for (const auto& i : items) {
                set.items.push_back({{{"id", std::to_string(i.id)},
                                      {"name", i.asset},
                                      {"isPlayed", "false"},
                                      {"ViewHeight", "0"},
                                      {"rotY", "0"}},
                                     {{"BundleName", key + "-models"},
                                      {"AssetName", i.asset},
                                      {"Chinese", i.zh},
                                      {"Japanese", i.en},
                                      {"CardListOrder", std::to_string(order++)}}});
                out.models.push_back(i.asset);
            }
            set.trailing = {{"Version", "1"},
                            {"LangSwitch", "0"},
                            {"CardListBundleName", key + "-models"},
                            {"SoundBundleName", key + "-voice-cn"},
                            {"UUID", ""}};
            out.narration = items;
            std::string name = key == "pintu" ? "ConfigPinTuSet" : "ConfigOurPlanetSet";
            out.sets.push_back({name, WriteXmlSet(set)});
        } else if (key == "obor") {
            out.primitive = "Cylinder";
            auto items = Items(
                {{"xian", "西安", "Xi'an", "西安是古代丝绸之路的起点。",
                  "Xi'an was the start of the ancient Silk Road."},
                 {"kashgar", "喀什", "Kashgar", "喀什是丝绸之路上的古城。",
                  "Kashgar is an old city on the Silk Road."},
                 {"moscow", "莫斯科", "Moscow", "莫斯科是俄罗斯的首都。", "Moscow is the capital of Russia."},
                 {"istanbul", "伊斯坦布尔", "Istanbul", "伊斯坦布尔连接着亚洲和欧洲。",
                  "Istanbul joins Asia and Europe."},
                 {"singapore", "新加坡", "Singapore", "新加坡是重要的港口城市。",
                  "Singapore is an important port."},
                 {"rotterdam", "鹿特丹", "Rotterdam", "鹿特丹是欧洲最大的港口。",
                  "Rotterdam is the largest port of Europe."}});
            const char* lines[] = {"北通道,中通道,南通道", "中通道", "北通道", "中通道", "海上通道",
                                   "北通道,海上通道"};
            for (size_t i = 0; i < items.size(); ++i) items[i].extra = {{"Line", lines[i]}};
            modeSet("ConfigOBORCities", "OBORCitySet", "Cities", "City", items);
        }
        return out;
    }

    std::string SceneDocument(const CategoryInfo& c) const {
        auto full = ojson{{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}};
        auto text = [](const std::string& value, int size) {
            return ojson{{"type", "Text"},     {"text", value},
                         {"fontSize", size},   {"alignment", "MiddleCenter"},
                         {"color", "#FFFFFF"}, {"raycastTarget", false}};
        };
        ojson back = {{"name", "GetBack"},
                      {"rect", full},
                      {"components", {{{"type", "Image"}, {"color", "#26ACA3"}}, {{"type", "Button"}}}},
                      {"children", {{{"name", "Text"}, {"rect", full}, {"components", {text("返回", 40)}}}}}};
        ojson canvas = {
            {"name", "Canvas"},
            {"layer", 5},
            {"rect", full},
            {"components",
             {{{"type", "Canvas"}},
              {{"type", "CanvasScaler"},
               {"uiScaleMode", "ScaleWithScreenSize"},
               {"referenceResolution", {1920, 1080}},
               {"matchWidthOrHeight", 0.5}}}},
            {"children",
             {{{"name", "Background"},
               {"rect", full},
               {"components", {{{"type", "Image"}, {"color", "#1B3A57"}, {"raycastTarget", false}}}}},
              {{"name", "Title"},
               {"rect", {{"anchoredPosition", {0, 120}}, {"size", {1400, 200}}}},
               {"components", {text(c.chinese, 120)}}},
              {{"name", "Key"},
               {"rect", {{"anchoredPosition", {0, -40}}, {"size", {1400, 80}}}},
               {"components", {text(std::string(c.key) + " (demo)", 48)}}},
              {{"name", "Bar"},
               {"rect",
                {{"anchorMin", {0, 1}},
                 {"anchorMax", {0, 1}},
                 {"pivot", {0, 1}},
                 {"anchoredPosition", {40, -40}},
                 {"size", {220, 110}}}},
               {"children", {back}}}}}};
        ojson doc = {{"scene", DemoGenerator::SceneNameFor(c.key)},
                     {"comment", std::string("Demo stand-in for the module '") + c.key +
                                     "': its name and a back button."},
                     {"objects", {canvas}}};
        return doc.dump(2) + "\n";
    }

    std::string ModelDocument(const std::string& name, const std::string& primitive) const {
        ojson model = {{"name", "model"},
                       {"components",
                        {{{"type", "MeshFilter"}, {"primitive", primitive}},
                         {{"type", "MeshRenderer"},
                          {"material", {{"shader", "Standard"}, {"color", HexColour(ColourFor(name))}}}},
                         {{"type", "BoxCollider"}}}}};
        ojson doc = {{"template", name},
                     {"comment", "Demo stand-in model: a coloured primitive."},
                     {"objects", {{{"name", name}, {"children", {model}}}}}};
        return doc.dump(2) + "\n";
    }

    bool Speak(const std::string& voice, const std::string& text, const fs::path& wav, std::string& error) {
        std::error_code ec;
        fs::create_directories(wav.parent_path(), ec);
        std::string path = wav.string();
        std::vector<std::string> args = {o.espeak, "-v", voice, "-s", "150", "-w", path, "--", text};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, o.espeak.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            error = o.espeak + ": cannot be started (" + std::strerror(rc) +
                    "); install espeak-ng or use --no-voices";
            return false;
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(wav, ec) ||
            fs::file_size(wav, ec) < 44) {
            error = o.espeak + " -v " + voice + ": failed to write " + path;
            return false;
        }
        ++m_clips;
        return true;
    }

    bool WriteCategory(const CategoryInfo& c, const CategoryContent& content, std::string& error) {
        std::string key = c.key;
        fs::path scene = root / (key + "-scene");
        if (!WriteFile(scene / (DemoGenerator::SceneNameFor(key) + ".json"), SceneDocument(c), error))
            return false;
        fs::path data = root / (key + "-data");
        for (const DataSet& set : content.sets)
            if (!WriteFile(data / (set.name + ".xml"), set.text, error)) return false;
        fs::path models = root / (key + "-models");
        for (const std::string& name : content.models) {
            bool ok =
                content.pictures
                    ? WriteFile(models / (name + ".png"), SolidPng(64, ColourFor(name)), error)
                    : WriteFile(models / (name + ".json"), ModelDocument(name, content.primitive), error);
            if (!ok) return false;
        }
        if (content.models.empty() &&
            !WriteFile(models / "README.txt", "No models in this demo module.\n", error))
            return false;

        size_t clipCount = std::min<size_t>(content.narration.size(), size_t(std::max(0, o.voiceItems)));
        struct Voice {
            const char* suffix;
            const char* voice;
        };
        for (Voice v : {Voice{"cn", "cmn"}, Voice{"en", "en"}, Voice{"ps", "cmn"}}) {
            fs::path folder = root / (key + "-voice-" + v.suffix);
            std::string note =
                "Narration of the demo module '" + key + "', spoken by espeak-ng (voice " + v.voice + ").\n";
            if (!o.voices) note += "Generated without voices: no clips.\n";
            if (!WriteFile(folder / "README.txt", note, error)) return false;
            if (!o.voices) continue;
            for (size_t i = 0; i < clipCount; ++i) {
                const DemoItem& item = content.narration[i];
                std::string said = std::string(v.suffix) == "cn"   ? item.describeZh
                                   : std::string(v.suffix) == "en" ? item.describeEn
                                                                   : item.zh + "。";  // the short summary
                if (!Speak(v.voice, said, folder / (item.asset + ".wav"), error)) return false;
            }
        }
        for (const char* suffix : {"-scene", "-data", "-models", "-voice-cn", "-voice-en", "-voice-ps"})
            m_bundles.push_back(key + suffix);
        return true;
    }

    bool WriteShared(std::string& error) {
        std::string font;
        if (!ReadFile(o.font, font, error)) return false;
        std::string fontName = fs::path(o.font).filename().string();
        if (!WriteFile(root / "fonts" / fontName, font, error)) return false;
        std::string about =
            "Demo content of the AR globe app, made by `globe-content demo` from Debian data.\n"
            "Country names: iso-codes; city coordinates: tzdata; narration: espeak-ng; font: "
            "fonts-wqy-microhei.\n";
        if (!WriteFile(root / "common" / "about.txt", about, error)) return false;
        if (!WriteFile(root / "common" / "ui" / "button.png", SolidPng(32, 0x26ACA3), error)) return false;
        if (!WriteFile(root / "common-zimu" / "zimu.txt", "演示字幕。\nDemo subtitles.\n", error))
            return false;
        m_bundles.insert(m_bundles.end(), {"common", "common-zimu", "fonts"});
        return true;
    }

    // One downloadable globe edition, so the tracking data overlay has a package to fetch.
    bool WriteEdition(std::string& error) {
        struct Placement {
            const char* category;
            const char* tracker;
            double scale;
            double y;
            double lookLength;
        };
        // Front and back of the globe for the modules whose content sits on it; the solar system
        // floats a little above.
        const Placement placements[] = {
            {"state", "Earth_Front", 1.0, 0, 300},
            {"state", "Earth_Back", 1.0, 0, 300},
            {"dinosaur", "Earth_Front", 1.0, 0, 300},
            {"dinosaur", "Earth_Back", 1.0, 0, 300},
            {"solarsystem", "Earth_Front", 0.8, 40, 320},
            {"solarsystem", "Earth_Back", 0.8, 40, 320},
            {"plantandanimalsystem", "Earth_Front", 1.0, 0, 280},
            {"plantandanimalsystem", "Earth_Back", 1.0, 0, 280},
        };
        ojson items = ojson::array();
        for (const Placement& p : placements) {
            double turn = std::string(p.tracker) == "Earth_Back" ? 180 : 0;
            items.push_back({{"module", DemoGenerator::SceneNameFor(p.category)},
                             {"trackerName", p.tracker},
                             {"scale", p.scale},
                             {"localposition", {{"x", 0.0}, {"y", p.y}, {"z", 0.0}}},
                             {"rotation", {{"x", 0.0}, {"y", turn}, {"z", 0.0}}},
                             {"lookLength", p.lookLength}});
        }
        fs::path folder = root / "Data" / DemoGenerator::kEditionCode;
        TrackingDataset dataset;
        dataset.dataFile = TrackingPackage::kDataFile;
        dataset.targets = {DatasetWriter::MakeTarget("Earth_Front", DatasetWriter::kDefaultPoints,
                                                     DemoGenerator::kEditionCode),
                           DatasetWriter::MakeTarget("Earth_Back", DatasetWriter::kDefaultPoints,
                                                     DemoGenerator::kEditionCode)};
        Progress(std::string("edition ") + DemoGenerator::kEditionCode);
        return WriteFile(folder / TrackingPackage::kConfigFile, ojson({{"items", items}}).dump(2) + "\n",
                         error) &&
               WriteFile(folder / TrackingPackage::kXmlFile, DatasetWriter::XmlText(dataset), error) &&
               WriteFile(folder / TrackingPackage::kDataFile, DatasetWriter::FeatureBytes(dataset), error);
    }

    bool WriteDescription(std::string& error) {
        ojson categories = ojson::array();
        for (const CategoryInfo& c : kCategories) {
            std::string key = c.key;
            ojson items = ojson::array();
            for (const char* suffix : {"-scene", "-data", "-models", "-voice-cn", "-voice-en", "-voice-ps"})
                items.push_back(key + suffix);
            // The shared bundles join every batch; deleting a module leaves them, as their names
            // do not begin with its key.
            for (const char* shared : {"common", "common-zimu", "fonts"}) items.push_back(shared);
            categories.push_back({{"category", key}, {"items", items}});
        }
        ojson doc = {{"minialVersion", "1.7.1"}, {"compression", "zstd"}, {"categories", categories}};
        return WriteFile(root / "content.json", doc.dump(2) + "\n", error);
    }
};

}  // namespace

bool DemoGenerator::Generate(const Options& options, std::string& error) {
    m_countries.clear();
    m_bundles.clear();
    m_clips = 0;
    Run run(options, m_countries, m_bundles, m_clips);
    return run.Go(error);
}
