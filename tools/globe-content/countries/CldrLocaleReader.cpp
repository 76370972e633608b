/*
 * Fills the name maps from one locale document, walking its sections for territories, languages,
 * currencies and zone cities in turn. A section that is absent yields null pugixml nodes, whose
 * loops run zero times, so its map just gains nothing. The maps are not cleared first, and a
 * document that is rejected leaves them as they were.
 */
#include "tools/globe-content/countries/CldrLocaleReader.h"

#include <pugixml.hpp>

bool CldrLocaleReader::Parse(std::string_view xml, const std::string& label, Names& out, std::string& error) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size()) || !doc.child("ldml")) {
        error = label + ": not a CLDR locale document (no <ldml>)";
        return false;
    }
    pugi::xml_node ldml = doc.child("ldml");
    pugi::xml_node names = ldml.child("localeDisplayNames");
    for (pugi::xml_node t : names.child("territories").children("territory")) {
        std::string alt = t.attribute("alt").value();
        auto& map = alt.empty()        ? out.territories
                    : alt == "short"   ? out.shortTerritories
                    : alt == "variant" ? out.variantTerritories
                                       : out.territories;
        // Other alt forms are dropped; without this test they would overwrite the plain name,
        // since the choice above falls back to that map.
        if (alt.empty() || alt == "short" || alt == "variant")
            map[t.attribute("type").value()] = t.text().get();
    }
    for (pugi::xml_node l : names.child("languages").children("language"))
        if (!l.attribute("alt")) out.languages[l.attribute("type").value()] = l.text().get();
    for (pugi::xml_node c : ldml.child("numbers").child("currencies").children("currency"))
        for (pugi::xml_node d : c.children("displayName"))
            if (!d.attribute("count")) {
                // The first name without a count is the plain one; those with a count are plural
                // forms.
                out.currencies[c.attribute("type").value()] = d.text().get();
                break;
            }
    for (pugi::xml_node z : ldml.child("dates").child("timeZoneNames").children("zone"))
        if (pugi::xml_node city = z.child("exemplarCity"); city && !city.attribute("alt"))
            out.cities[z.attribute("type").value()] = city.text().get();
    return true;
}
