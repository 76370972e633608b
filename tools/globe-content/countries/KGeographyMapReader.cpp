/*
 * Parses the text through KgmMap and moves name, capital and flag of each named place into the
 * caller's list, which is added to and not cleared first.
 */
#include "tools/globe-content/countries/KGeographyMapReader.h"

#include "tools/globe-content/puzzle/KgmMap.h"

bool KGeographyMapReader::Parse(std::string_view xml, const std::string& label, std::vector<Division>& out,
                                std::string& error) {
    KgmMap map;
    if (!KgmMap::Parse(std::string(xml), label, map, error, false)) return false;
    for (KgmMap::Division& d : map.divisions)
        if (d.IsPlace() && !d.name.empty())
            out.push_back(Division{std::move(d.name), std::move(d.capital), std::move(d.flag)});
    return true;
}
