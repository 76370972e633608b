#include "tools/globe-content/countries/KGeographyMapReader.h"

#include <pugixml.hpp>

bool KGeographyMapReader::Parse(std::string_view xml, const std::string& label, std::vector<Division>& out,
                                std::string& error) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size()) || !doc.child("map")) {
        error = label + ": not a kgeography map (no <map>)";
        return false;
    }
    for (pugi::xml_node d : doc.child("map").children("division")) {
        if (std::string(d.child_value("ignore")) == "yes") continue;
        Division division{d.child_value("name"), d.child_value("capital"), d.child_value("flag")};
        if (!division.name.empty()) out.push_back(std::move(division));
    }
    return true;
}
