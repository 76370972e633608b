#pragma once
// KGeography's map descriptions (.kgm, as kgeography-data ships them): the colour-coded picture's
// file name and one division per colour, some of them marked as not to be asked (water, borders,
// neighbouring countries).
#include <cstdint>
#include <string>
#include <vector>

struct KgmMap {
    struct Division {
        std::string name;
        std::string capital;
        std::string flag;  // the flag picture's file under "flags/", when there is one
        // "yes": not a place of the map (water, frontier, a neighbour); "allowClickMode" and empty
        // are places.
        std::string ignore;
        uint8_t red = 0, green = 0, blue = 0;

        bool IsPlace() const { return ignore != "yes"; }
        uint32_t Rgb() const { return uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }
    };

    std::string mapFile;
    std::string name;
    std::vector<Division> divisions;

    // False with `error` naming `label` when the text is not a map description. Every division needs
    // its colour unless `needColours` is false (readers of names, capitals and flags only).
    static bool Parse(const std::string& xml, const std::string& label, KgmMap& out, std::string& error,
                      bool needColours = true);
    // Reads the description at `path` and its picture beside it: 3 bytes a pixel, top row first.
    static bool Read(const std::string& path, KgmMap& out, int& width, int& height, std::vector<uint8_t>& rgb,
                     std::string& error);
};
