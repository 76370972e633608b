/*
 * Hands out places for glyph bitmaps from left to right on shelves, copies coverage into them, and
 * starts the packing over on Clear.
 */
#include "desktop/gl/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

GlyphAtlas::GlyphAtlas(int width, int height)
    : m_width(std::max(1, width)),
      m_height(std::max(1, height)),
      m_pixels(static_cast<size_t>(m_width) * m_height, 0) {}

std::optional<AtlasRect> GlyphAtlas::Pack(int w, int h) {
    if (w < 0 || h < 0) return std::nullopt;
    // The padding belongs to the cell but not to the returned rectangle: an 8 x 8 glyph takes 10 x
    // 10 pixels, and the first one lands at (1, 1).
    int pw = w + 2 * kPadding;
    int ph = h + 2 * kPadding;
    if (pw > m_width || ph > m_height) return std::nullopt;
    if (m_cursorX + pw > m_width) {
        m_shelfY += m_shelfHeight;
        m_shelfHeight = 0;
        m_cursorX = 0;
    }
    if (m_shelfY + ph > m_height) return std::nullopt;
    AtlasRect r{m_cursorX + kPadding, m_shelfY + kPadding, w, h};
    m_cursorX += pw;
    // A taller glyph may still join the current shelf, because nothing has been placed beyond the
    // newest shelf yet.
    m_shelfHeight = std::max(m_shelfHeight, ph);
    return r;
}

void GlyphAtlas::Blit(const AtlasRect& r, const uint8_t* bitmap, int pitch) {
    // A rejected call leaves the version alone, so it does not count as a change.
    if (!bitmap || r.x < 0 || r.y < 0 || r.x + r.width > m_width || r.y + r.height > m_height) return;
    for (int row = 0; row < r.height; ++row)
        std::memcpy(&m_pixels[static_cast<size_t>(r.y + row) * m_width + r.x], bitmap + row * pitch,
                    static_cast<size_t>(r.width));
    ++m_version;
}

void GlyphAtlas::Clear() {
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
    m_shelfY = m_shelfHeight = m_cursorX = 0;
    ++m_version;
    ++m_generation;
}
