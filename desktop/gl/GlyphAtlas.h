#pragma once
// A single-channel coverage bitmap that glyphs are packed into on shelves (rows as tall as the
// tallest glyph they hold). When a glyph no longer fits, the atlas reports it full; the owner then
// clears it and rasterises again what the frame needs. `dirty` tells the renderer to upload.
#include <cstdint>
#include <optional>
#include <vector>

struct AtlasRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class GlyphAtlas {
public:
    static constexpr int kPadding = 1;  // empty pixels around each glyph so filtering does not bleed

    GlyphAtlas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Row-major coverage, row 0 first (the renderer flips v, see GlyphUv).
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

    // A free place for a w x h bitmap; empty when the atlas is full.
    std::optional<AtlasRect> Pack(int w, int h);
    // Copies a row-major bitmap (pitch bytes per row) into a packed place.
    void Blit(const AtlasRect& r, const uint8_t* bitmap, int pitch);
    void Clear();

    // Bumped by every change, so the renderer knows to upload again.
    uint64_t version() const { return m_version; }
    // Cleared-and-refilled count, for logs and tests.
    int generation() const { return m_generation; }

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
    int m_shelfY = 0;       // top of the current shelf
    int m_shelfHeight = 0;  // tallest glyph on it
    int m_cursorX = 0;
    uint64_t m_version = 1;
    int m_generation = 0;
};
