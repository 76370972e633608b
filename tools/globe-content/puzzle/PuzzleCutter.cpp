/*
 * Cuts a colour-coded map by exact colour. The scaled picture is first sampled into one packed
 * colour per pixel; a second pass gathers a bounding box and a pixel count for each place colour;
 * the last walks the divisions, copies each place that is large enough into its own picture and
 * paints it over on the board. Pieces point into the map passed in, so the KgmMap must outlive the
 * Cut.
 */
#include "tools/globe-content/puzzle/PuzzleCutter.h"

#include <algorithm>
#include <cmath>
#include <map>

bool PuzzleCutter::Make(int width, int height, const std::vector<uint8_t>& rgb, const KgmMap& map,
                        float scale, int minPixels, Cut& out, std::string& error) {
    const int w = std::max(1, int(std::lround(width * scale)));
    const int h = std::max(1, int(std::lround(height * scale)));
    std::vector<uint32_t> colours(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = std::min(width - 1, int(x / scale)), sy = std::min(height - 1, int(y / scale));
            const uint8_t* p = &rgb[(size_t(sy) * size_t(width) + size_t(sx)) * 3];
            colours[size_t(y) * size_t(w) + size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    auto rgba = [](uint32_t c, uint8_t* o, uint8_t alpha) {
        o[0] = uint8_t(c >> 16);
        o[1] = uint8_t(c >> 8);
        o[2] = uint8_t(c);
        o[3] = alpha;
    };
    out = {};
    out.full = {w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (size_t i = 0; i < colours.size(); ++i) rgba(colours[i], &out.full.rgba[i * 4], 255);
    out.board = out.full;

    struct Box {
        int x0, y0, x1, y1, count = 0;
    };
    std::map<uint32_t, const KgmMap::Division*> places;
    // When two places share a colour the first one keeps it; the pointer check in the last loop
    // then leaves the later one without a piece.
    for (const KgmMap::Division& d : map.divisions)
        if (d.IsPlace() && !places.count(d.Rgb())) places[d.Rgb()] = &d;
    std::map<uint32_t, Box> boxes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = colours[size_t(y) * size_t(w) + size_t(x)];
            if (!places.count(c)) continue;
            auto [it, fresh] = boxes.try_emplace(c, Box{x, y, x, y});
            Box& b = it->second;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
            ++b.count;
        }
    // Only a picture without any place colour fails. If places are found but all lie below
    // minPixels, the call succeeds with no pieces.
    if (boxes.empty()) {
        error = map.mapFile + ": none of the places of the description is in the picture";
        return false;
    }
    // In the order of the description, so the list reads as the map's authors wrote it.
    for (const KgmMap::Division& d : map.divisions) {
        auto box = boxes.find(d.Rgb());
        if (!d.IsPlace() || box == boxes.end() || places[d.Rgb()] != &d || box->second.count < minPixels)
            continue;
        const Box& b = box->second;
        // Both edges of the box are inclusive, hence the + 1: columns 1 to 2 and rows 0 to 2 give
        // a 2 x 3 picture.
        Piece piece{&d, b.x0, b.y0, b.count, {b.x1 - b.x0 + 1, b.y1 - b.y0 + 1, {}}};
        // Zero alpha everywhere first, so pixels of other colours inside the box stay transparent.
        piece.picture.rgba.assign(size_t(piece.picture.width) * size_t(piece.picture.height) * 4, 0);
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) {
                size_t i = size_t(y) * size_t(w) + size_t(x);
                if (colours[i] != d.Rgb()) continue;
                rgba(colours[i],
                     &piece.picture
                          .rgba[(size_t(y - b.y0) * size_t(piece.picture.width) + size_t(x - b.x0)) * 4],
                     255);
                rgba(kBlank, &out.board.rgba[i * 4], 255);
            }
        out.pieces.push_back(std::move(piece));
    }
    return true;
}
