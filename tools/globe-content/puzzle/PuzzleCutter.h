#pragma once
// Cuts a colour-coded map into puzzle pieces: every pixel of a place's colour goes into that
// place's piece, cropped to its box, with the box's place on the map. The board is the map with
// the places blanked out (borders, water and neighbours kept); the full map is the picture as it
// is. Pictures are RGBA, top row first.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/globe-content/puzzle/KgmMap.h"

class PuzzleCutter {
public:
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    struct Piece {
        const KgmMap::Division* division = nullptr;
        int x = 0, y = 0;  // the box's top-left corner on the map, in pixels
        int pixels = 0;
        Picture picture;
    };
    struct Cut {
        Picture full, board;
        std::vector<Piece> pieces;
    };

    // The board colour of a place not yet placed.
    static constexpr uint32_t kBlank = 0xEDE6D3;

    // `rgb` is the map, 3 bytes a pixel, top row first, `scale` the factor it is enlarged by
    // (nearest neighbour). Places with fewer than `minPixels` pixels after scaling are too small to
    // drag: they stay painted on the board and make no piece. False with `error` when no place
    // of the description is found in the picture.
    static bool Make(int width, int height, const std::vector<uint8_t>& rgb, const KgmMap& map, float scale,
                     int minPixels, Cut& out, std::string& error);
};
