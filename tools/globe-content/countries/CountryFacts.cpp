/*
 * Joins country lists, CLDR names, time zone tables, map data and outlines into one record per
 * country. Read loads the required inputs first and stops with an error if one fails, then matches
 * the map divisions to country codes by spelling, and last builds the records in the order of the
 * country list. The two-letter code is the key that ties the sources together. Map files, their
 * translations and the outlines are optional, and without them the fields they feed keep their
 * defaults.
 */
#include "tools/globe-content/countries/CountryFacts.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "platform/core/AsciiCase.h"
#include "platform/core/WholeFile.h"
#include "tools/globe-content/CountryListReader.h"
#include "tools/globe-content/InputFile.h"
#include "tools/globe-content/MessageCatalogueReader.h"
#include "tools/globe-content/ZoneTableReader.h"
#include "tools/globe-content/countries/CldrLocaleReader.h"
#include "tools/globe-content/countries/CldrSupplementalReader.h"
#include "tools/globe-content/countries/DcwOutlineReader.h"
#include "tools/globe-content/countries/KGeographyMapReader.h"
#include "tools/globe-content/countries/OutlineGeometry.h"
#include "tools/globe-content/countries/ZoneOffset.h"

namespace fs = std::filesystem;

namespace {

// A missing key gives an empty string, which the code below treats as "not known" and answers with
// the next source.
std::string Find(const std::map<std::string, std::string>& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

// A name as the sources may spell it differently: lower case, letters and digits only (bytes of
// other scripts kept), without a leading "the" and with or without what stands in brackets.
std::vector<std::string> NameForms(const std::string& name) {
    // Reduces a spelling to what the sources agree on: "Trinidad & Tobago" and "Trinidad and
    // Tobago" both become "trinidadandtobago".
    auto squeeze = [](std::string text) {
        for (size_t at; (at = text.find('&')) != std::string::npos;) text.replace(at, 1, "and");
        std::string out;
        for (char c : ToLowerAscii(text))
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80)
                out += c;
        // The length test keeps short names whole: at least four characters must remain once "the"
        // is gone.
        if (out.rfind("the", 0) == 0 && out.size() > 6) out.erase(0, 3);
        return out;
    };
    std::vector<std::string> forms = {squeeze(name)};
    // iso-codes' inverted names: "Korea, Republic of" is "Republic of Korea".
    if (size_t comma = name.find(", "); comma != std::string::npos)
        forms.push_back(squeeze(name.substr(comma + 2) + " " + name.substr(0, comma)));
    // "Congo (DRC)" yields three forms: "congodrc", "congo" and "drc". The full form stays first,
    // and callers rely on that order.
    size_t open = name.find('('), close = name.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        forms.push_back(squeeze(name.substr(0, open)));
        forms.push_back(squeeze(name.substr(open + 1, close - open - 1)));
    }
    // Names a source lacks arrive here as empty strings. Without this step they would all share
    // one empty form and match each other.
    std::erase_if(forms, [](const std::string& f) { return f.empty(); });
    return forms;
}

// The city a zone names when CLDR gives it no English exemplar: "America/Port_of_Spain" -> "Port of Spain".
std::string CityFromZone(const std::string& zone) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string city = zone.substr(zone.rfind('/') + 1);
    std::replace(city.begin(), city.end(), '_', ' ');
    return city;
}

// Of a country with several zones whose capital is none of them: the first zone of the standard
// time most of its zones keep (Brasília's for Brazil, not that of its Atlantic islands).
std::string MostCommonTime(const std::string& zoneInfo, const std::vector<CountryFacts::City>& cities) {
    std::map<double, int> count;
    std::vector<std::pair<std::string, double>> zones;
    for (const auto& city : cities) {
        double standard = 0, summer = 0;
        // A zone whose time cannot be read has no vote.
        if (!ZoneOffset::HoursAheadOfBeijing(zoneInfo, city.zone, standard, summer)) continue;
        ++count[standard];
        zones.emplace_back(city.zone, standard);
    }
    std::string best;
    int most = 0;
    // The strict comparison keeps the first zone of the winning time. For zones at -10, -11 and
    // -11 hours the first leads with 1, the second takes over with 2, and the third does not
    // replace it. With no readable zone the result is empty.
    for (const auto& [zone, standard] : zones)
        if (count[standard] > most) {
            most = count[standard];
            best = zone;
        }
    return best;
}

}  // namespace

bool CountryFacts::Read(const Sources& s, std::vector<Country>& out, std::string& error,
                        std::vector<std::string>* unmatched) {
    out.clear();
    std::string text, mo, ignored;
    std::map<std::string, std::string> isoZh;
    std::vector<ZoneTableReader::City> single, shared;
    // The translations and the zone tables come before the country list because reading the list
    // needs both.
    if (!ReadInputFile(s.isoCodesZh, mo, error) ||
        !MessageCatalogueReader::Parse(mo, s.isoCodesZh, isoZh, error))
        return false;
    if (!ReadInputFile(s.zoneTab, text, error) || !ZoneTableReader::Parse(text, s.zoneTab, single, error))
        return false;
    if (!ReadInputFile(s.zone1970, text, error) || !ZoneTableReader::Parse(text, s.zone1970, shared, error))
        return false;
    std::vector<CountryListReader::Country> list;
    // Must be computed before the list is read, and serves again below as the first choice of main
    // zone.
    std::map<std::string, std::string> mainZones = ZoneTableReader::MainZones(single, shared);
    if (!ReadInputFile(s.isoCodesJson, text, error) ||
        !CountryListReader::Read(text, s.isoCodesJson, isoZh, mainZones, list, error))
        return false;

    CldrLocaleReader::Names zh, en;
    std::map<std::string, CldrSupplementalReader::Territory> territories;
    if (!ReadInputFile(s.cldrZh, text, error) || !CldrLocaleReader::Parse(text, s.cldrZh, zh, error))
        return false;
    if (!ReadInputFile(s.cldrEn, text, error) || !CldrLocaleReader::Parse(text, s.cldrEn, en, error))
        return false;
    if (!ReadInputFile(s.cldrSupplemental, text, error) ||
        !CldrSupplementalReader::Parse(text, s.cldrSupplemental, territories, error))
        return false;

    // Every spelling of every country, to find kgeography's names.
    std::map<std::string, std::string> codeByName;
    // emplace leaves a form with the country that claimed it first, so the order of the list
    // decides when two countries share a spelling. The whole list takes part, even when only some
    // countries are asked for.
    for (const auto& c : list) {
        for (const std::string& name :
             {c.english, c.isoName, c.officialEnglish, Find(en.territories, c.alpha2),
              Find(en.shortTerritories, c.alpha2), Find(en.variantTerritories, c.alpha2)})
            for (const std::string& form : NameForms(name)) codeByName.emplace(form, c.alpha2);
    }
    struct MapEntry {
        std::string capital, flag;
    };
    std::map<std::string, MapEntry> byCode;
    std::vector<std::string> missed;
    for (const std::string& path : s.kgeographyMaps) {
        std::vector<KGeographyMapReader::Division> divisions;
        // The message goes to a string nobody reads, so a missing map leaves no trace in error. A
        // map that is present but cannot be parsed does end the read.
        if (!ReadWholeFile(path, text, ignored)) continue;  // a map the package lacks adds nothing
        if (!KGeographyMapReader::Parse(text, path, divisions, error)) return false;
        for (const auto& d : divisions) {
            std::string code;
            // Forms are tried from the full name to the parts, and the first that is known wins.
            for (const std::string& form : NameForms(d.name))
                if (code.empty()) code = Find(codeByName, form);
            if (code.empty()) {
                // The same division can appear on several maps; its name is reported once, in
                // order of first appearance.
                if (std::find(missed.begin(), missed.end(), d.name) == missed.end()) missed.push_back(d.name);
                continue;
            }
            MapEntry& entry = byCode[code];
            // Capital and flag are filled separately, so one map may supply the capital and a
            // later one the flag.
            if (entry.capital.empty()) entry.capital = d.capital;
            std::error_code ec;
            // A flag counts only if its file exists, which leaves the slot open for a later map.
            // The error_code form reports a file system problem as false instead of throwing.
            if (entry.flag.empty() && !d.flag.empty() &&
                fs::is_regular_file(fs::path(s.kgeographyFlags) / d.flag, ec))
                entry.flag = (fs::path(s.kgeographyFlags) / d.flag).string();
        }
    }
    // Optional output. It is filled before the remaining steps, so the names are there even if one
    // of those fails.
    if (unmatched) {
        unmatched->clear();
        for (const std::string& name : missed) unmatched->push_back(name);
    }

    std::map<std::string, std::string> mapZh;
    // An empty path or an unreadable file leaves the map empty, and capitals then get their
    // Chinese names from the zone cities alone.
    if (!s.kgeographyZh.empty() && ReadWholeFile(s.kgeographyZh, mo, ignored) &&
        !MessageCatalogueReader::Parse(mo, s.kgeographyZh, mapZh, error))
        return false;

    std::unique_ptr<DcwOutlineReader> outlines;
    // A null pointer means there are no outlines, and each later use tests for it.
    if (!s.dcw.empty() && fs::exists(s.dcw)) outlines = std::make_unique<DcwOutlineReader>(s.dcw);

    for (const auto& c : list) {
        // An empty filter means every country. It is applied only now, so that it does not change
        // how map names are matched above.
        if (!s.only.empty() && std::find(s.only.begin(), s.only.end(), c.alpha2) == s.only.end()) continue;
        Country f;
        f.alpha2 = c.alpha2;
        f.key = c.key;
        // CLDR's English name, or its variant where the name is a "Congo - Kinshasa" kind of label.
        f.english = Find(en.territories, c.alpha2);
        // If there is no variant either, the name becomes empty and the next line falls back to
        // the country list.
        if (f.english.find(" - ") != std::string::npos) f.english = Find(en.variantTerritories, c.alpha2);
        if (f.english.empty()) f.english = c.english;
        f.officialEnglish = c.officialEnglish;
        // The short form is preferred, so HK reads 香港 and not 中国香港特别行政区.
        f.chinese = Find(zh.shortTerritories, c.alpha2);
        if (f.chinese.empty()) f.chinese = Find(zh.territories, c.alpha2);
        if (f.chinese.empty()) f.chinese = c.chinese;
        // An official name equal to the English one counts as untranslated, and the Chinese name
        // chosen above stands in for it.
        f.officialChinese = c.officialChinese != c.english ? c.officialChinese : f.chinese;
        if (auto t = territories.find(c.alpha2); t != territories.end()) {
            const auto& info = t->second;
            f.continent = CldrSupplementalReader::ContinentChinese(info.continent);
            f.continentEnglish = CldrSupplementalReader::ContinentEnglish(info.continent);
            // Where the innermost region is itself the continent, as for BR with 005, naming it
            // again would say nothing new, so the region stays empty.
            if (!info.region.empty() && info.region != info.continent) {
                f.regionChinese = Find(zh.territories, info.region);
                f.regionEnglish = Find(en.territories, info.region);
            }
            f.population = info.population;
            for (const std::string& code : info.officialLanguages) {
                Language l{code, Find(zh.languages, code), Find(en.languages, code)};
                // A language without a Chinese name is left out, while a missing English name is
                // accepted.
                if (!l.chinese.empty()) f.languages.push_back(std::move(l));
            }
            f.currencyCode = info.currency;
            f.currencyChinese = Find(zh.currencies, info.currency);
            f.currencyEnglish = Find(en.currencies, info.currency);
        }
        if (auto m = byCode.find(c.alpha2); m != byCode.end()) {
            f.capitalEnglish = m->second.capital;
            f.flag = m->second.flag;
        }
        // Zones already taken for this country. Most of them can stand in both tables, and each
        // must give one city.
        std::set<std::string> zones;
        for (const auto* table : {&single, &shared})
            for (const auto& z : *table) {
                // A row may list several countries, and the zone goes to the first alone. The
                // country is tested before the insert, so zones of others never enter the set.
                if (z.countries.front() != c.alpha2 || !zones.insert(z.zone).second) continue;
                std::string english = Find(en.cities, z.zone);
                f.cities.push_back({z.zone, english.empty() ? CityFromZone(z.zone) : english,
                                    Find(zh.cities, z.zone), z.latitude, z.longitude});
            }
        f.mainZone = Find(mainZones, c.alpha2);
        // Beijing keeps the time of Asia/Shanghai, whose exemplar city is Shanghai.
        bool capitalZone = c.alpha2 == "CN";
        // Setting capitalZone as well keeps the vote among zones further down from replacing this
        // choice.
        if (capitalZone) f.mainZone = "Asia/Shanghai";
        if (!f.capitalEnglish.empty()) {
            for (const City& city : f.cities)
                if (NameForms(city.english).front() == NameForms(f.capitalEnglish).front()) {
                    // A zone city with the capital's name settles two things at once: the Chinese
                    // name and the zone whose time the capital keeps.
                    f.capitalChinese = city.chinese;
                    f.mainZone = city.zone;
                    capitalZone = true;
                }
            // Second source for capitals that are no zone city, or whose city has no Chinese name.
            // The catalogue is looked up by the English spelling.
            if (f.capitalChinese.empty()) f.capitalChinese = Find(mapZh, f.capitalEnglish);
            // A catalogue without the translation gives the English name back.
            if (f.capitalChinese == f.capitalEnglish) f.capitalChinese.clear();
        }
        // Without a zone for the capital, a country with several zones gets the commonest time as
        // its main one and also the span of its standard times.
        if (!capitalZone && f.cities.size() > 1) {
            f.mainZone = MostCommonTime(s.zoneInfo, f.cities);
            for (const City& city : f.cities) {
                double standard = 0, summer = 0;
                if (!ZoneOffset::HoursAheadOfBeijing(s.zoneInfo, city.zone, standard, summer)) continue;
                // Until hasTimeRange is set the limits hold no reading, so the first readable zone
                // sets both. Readings of -10, -11 and -13 end as a range from -13 to -10.
                if (!f.hasTimeRange || standard < f.rangeFromHours) f.rangeFromHours = standard;
                if (!f.hasTimeRange || standard > f.rangeToHours) f.rangeToHours = standard;
                f.hasTimeRange = true;
            }
            // Several zones may share one standard time, and equal ends are not worth calling a
            // range.
            f.hasTimeRange = f.hasTimeRange && f.rangeFromHours != f.rangeToHours;
        }
        // With no main zone the lookup is skipped and the hours keep their defaults, so they mean
        // something only when this flag is true.
        f.hasTimeDifference = !f.mainZone.empty() &&
                              ZoneOffset::HoursAheadOfBeijing(s.zoneInfo, f.mainZone, f.hoursAheadOfBeijing,
                                                              f.summerHoursAheadOfBeijing);
        std::vector<DcwOutlineReader::Ring> rings;
        // A country without rings keeps its default area and has no outline.
        if (outlines && outlines->Rings(c.alpha2, rings)) {
            f.areaKm2 = OutlineGeometry::Area(rings);
            // The area is kept even if no inside point is found; hasOutline tells whether the two
            // coordinates may be used.
            f.hasOutline = OutlineGeometry::InsidePoint(rings, f.insideLatitude, f.insideLongitude);
        }
        out.push_back(std::move(f));
    }
    // Checked once after the loop, since a false from Rings does not stop it. When this fails, out
    // already holds the records, so the caller has to go by the return value.
    if (outlines && !outlines->Ok(error)) return false;
    return true;
}
