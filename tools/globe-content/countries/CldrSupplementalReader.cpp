/*
 * Gathers facts about territories from three sections of one document. Parse first builds a map
 * from each code to its parent region, then fills population, languages and currency, and last
 * climbs the parent map to find each territory's region and continent. Placing comes last because
 * the sections before it create the entries. Entries are not reset and languages are appended, so
 * a caller starts with an empty map.
 */
#include "tools/globe-content/countries/CldrSupplementalReader.h"

#include <set>
#include <sstream>

#include <pugixml.hpp>

namespace {

struct ContinentName {
    const char* code;
    const char* chinese;
    const char* english;
};

// 003 before 019: the Americas split into North and South America as the app's records do.
constexpr ContinentName kContinents[] = {
    {"002", "非洲", "Africa"},          {"142", "亚洲", "Asia"},
    {"150", "欧洲", "Europe"},          {"009", "大洋洲", "Oceania"},
    {"003", "北美洲", "North America"}, {"005", "南美洲", "South America"},
    {"AQ", "南极洲", "Antarctica"}};

// Returns a pointer into the constant table, or null when the code is no continent; the climb in
// Parse uses that null to keep going.
const ContinentName* FindContinent(const std::string& code) {
    for (const ContinentName& c : kContinents)
        if (code == c.code) return &c;
    return nullptr;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

std::string CldrSupplementalReader::ContinentChinese(const std::string& code) {
    const ContinentName* c = FindContinent(code);
    return c ? c->chinese : "";
}

std::string CldrSupplementalReader::ContinentEnglish(const std::string& code) {
    const ContinentName* c = FindContinent(code);
    return c ? c->english : "";
}

bool CldrSupplementalReader::Parse(std::string_view xml, const std::string& label,
                                   std::map<std::string, Territory>& out, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_node root;
    // The root is assigned inside the condition, so it is set whenever the code below runs.
    if (!doc.load_buffer(xml.data(), xml.size()) || !(root = doc.child("supplementalData"))) {
        error = label + ": not CLDR supplemental data (no <supplementalData>)";
        return false;
    }
    // Parent of each code along the UN tree; groupings and deprecated groups are other trees.
    std::map<std::string, std::string> parent;
    for (pugi::xml_node g : root.child("territoryContainment").children("group")) {
        // A country may sit in several groupings at once, such as FR in EU; taking those in could
        // give it a parent that leads to no continent.
        if (g.attribute("status") || g.attribute("grouping")) continue;
        for (const std::string& member : Words(g.attribute("contains").value()))
            parent.emplace(member, g.attribute("type").value());
    }
    // North America is a grouping of 021, 013 and 029: it is the app's continent, so it stands
    // between them and the Americas.
    for (const char* part : {"021", "013", "029"}) parent[part] = "003";
    // Climbs from a code to the first ancestor that is a continent. FR goes to 155, which becomes
    // its region, then to 150, its continent. A code without a parent keeps both fields empty.
    auto place = [&](const std::string& code, Territory& t) {
        if (code == "AQ") {
            t.continent = "AQ";
            return;
        }
        std::string at = code;
        std::set<std::string> seen;
        // The set of visited codes ends the climb if the data ever loops back on itself.
        for (auto it = parent.find(at); it != parent.end() && seen.insert(at).second; it = parent.find(at)) {
            at = it->second;
            // Only the first step sets the region, so it is the innermost one.
            if (t.region.empty()) t.region = at;
            if (FindContinent(at)) {
                t.continent = at;
                return;
            }
        }
    };
    for (pugi::xml_node t : root.child("territoryInfo").children("territory")) {
        Territory& entry = out[t.attribute("type").value()];
        // A missing attribute reads as 0, the same as the field's default.
        entry.population = t.attribute("population").as_llong();
        for (pugi::xml_node l : t.children("languagePopulation")) {
            std::string status = l.attribute("officialStatus").value();
            if (status == "official" || status == "de_facto_official")
                entry.officialLanguages.push_back(l.attribute("type").value());
        }
    }
    for (pugi::xml_node r : root.child("currencyData").children("region")) {
        std::string code = r.attribute("iso3166").value();
        for (pugi::xml_node c : r.children("currency")) {
            // An end date means the currency is no longer in use. Of those left, the first in file
            // order wins.
            if (c.attribute("to") || std::string(c.attribute("tender").value()) == "false") continue;
            out[code].currency = c.attribute("iso4217").value();
            break;
        }
    }
    for (auto& [code, t] : out) place(code, t);
    // Territories that only the containment names still get their place.
    for (const auto& [member, group] : parent)
        if (member.size() == 2 && member[0] >= 'A' && member[0] <= 'Z' && !out.count(member))
            place(member, out[member]);
    // The loop above takes two capital letters as a territory, which leaves out numeric regions
    // such as 155.
    return true;
}
