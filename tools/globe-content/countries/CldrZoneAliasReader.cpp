/*
 * Maps the other identifiers of a time zone to the first one in its alias list, so that a list
 * "Asia/Calcutta Asia/Kolkata" turns Asia/Kolkata into Asia/Calcutta.
 */
#include "tools/globe-content/countries/CldrZoneAliasReader.h"

#include <sstream>

#include <pugixml.hpp>

bool CldrZoneAliasReader::Parse(std::string_view xml, const std::string& label,
                                std::map<std::string, std::string>& out, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_node keyword;
    // Chained child calls are fine on a missing root: pugixml returns a null node, which fails the
    // test.
    if (!doc.load_buffer(xml.data(), xml.size()) || !(keyword = doc.child("ldmlBCP47").child("keyword"))) {
        error = label + ": not CLDR's time zone keys (no <ldmlBCP47><keyword>)";
        return false;
    }
    for (pugi::xml_node key : keyword.children("key"))
        for (pugi::xml_node type : key.children("type")) {
            std::istringstream in(type.attribute("alias").value());
            std::string first, other;
            // A type without aliases is skipped, and a list of one identifier adds nothing.
            // emplace keeps the earlier entry if an identifier turns up twice.
            if (!(in >> first)) continue;
            while (in >> other) out.emplace(other, first);
        }
    return true;
}
