#pragma once
// A kgeography map document (world.kgm and the continent maps of kgeography-data): its
// divisions with their capitals and flag pictures.
#include <string>
#include <string_view>
#include <vector>

class KGeographyMapReader {
public:
    struct Division {
        std::string name;     // "France", as the map names it
        std::string capital;  // "Paris"; may be empty
        std::string flag;     // file name in the flags folder, "france.png"; may be empty
    };

    // The divisions in file order, without those marked <ignore>yes</ignore>. False with `error`
    // naming `label` when the text is not a kgeography map.
    static bool Parse(std::string_view xml, const std::string& label, std::vector<Division>& out,
                      std::string& error);
};
