#pragma once
// FreeType faces for the UI and 3D text: the default CJK font plus any font asset a text names
// (its glyphs missing there fall back to the default face). Gives layout advances in font units
// scaled to the text size (unhinted, so they do not depend on the pixel size drawn) and rasterises
// glyphs into the glyph atlas at the pixel size a text is drawn at.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "desktop/gl/GlyphAtlas.h"
#include "platform/ui/TextLayout.h"

class Font;

class FontLibrary {
public:
    static constexpr int kAtlasSize = 2048;
    static constexpr int kMaxPixelSize = 200;

    // Where the default face is looked for, first hit wins ($GLOBE_FONT first when set).
    static std::vector<std::string> DefaultFontPaths();

    // Null with `error` when FreeType or the default font cannot be opened.
    static std::unique_ptr<FontLibrary> Create(std::string& error, const std::string& defaultFontPath = "");
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Horizontal advance at `size` layout units.
    float Advance(char32_t c, const Font* font, int size, FontStyle style) const;
    // Distance from a line's top to its baseline, as a fraction of the size.
    float AscenderRatio(const Font* font) const;

    struct Glyph {
        AtlasRect rect;  // in the atlas; zero size for blank glyphs (spaces)
        float left = 0;  // pen to the bitmap's left edge, pixels
        float top = 0;   // baseline to the bitmap's top edge, pixels
        int pixelSize = 0;
    };
    // The glyph rasterised at pixelSize (clamped to kMaxPixelSize); null when the atlas is full
    // this frame (it is cleared at the next BeginFrame) or the character has no glyph.
    const Glyph* GetGlyph(char32_t c, const Font* font, int pixelSize, FontStyle style);

    // Starts a frame: an atlas that overflowed during the last one is cleared.
    void BeginFrame();
    const GlyphAtlas& atlas() const { return m_atlas; }

    const std::string& defaultFontPath() const { return m_defaultPath; }

private:
    struct Face;
    FontLibrary();
    Face* FaceFor(const Font* font) const;
    // The face that has the character (the asked one, else the default) and the glyph index.
    std::pair<Face*, unsigned> Resolve(char32_t c, const Font* font) const;

    void* m_library = nullptr;  // FT_Library, kept opaque so users need no FreeType headers
    std::string m_defaultPath;
    std::unique_ptr<Face> m_default;
    mutable std::map<std::string, std::unique_ptr<Face>> m_faces;  // by path or asset name
    GlyphAtlas m_atlas{kAtlasSize, kAtlasSize};
    std::map<std::tuple<const Face*, unsigned, int, int>, Glyph> m_glyphs;
    bool m_overflow = false;
};
