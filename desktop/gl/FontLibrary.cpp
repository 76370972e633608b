/*
 * Opens fonts through FreeType and answers two questions for a character: how far the pen moves,
 * and which atlas picture to draw. Both go through Resolve, which falls back to the default face,
 * so layout and drawing agree on the font. Advances are cached per face in font units, pictures
 * per face, glyph, pixel size and style. Once the atlas has no room, new glyphs are refused until
 * BeginFrame empties it, so pictures already handed out stay valid for the rest of the frame.
 */
#include "desktop/gl/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Asset.h"
#include "platform/core/Debug.h"

struct FontLibrary::Face {
    FT_Face face = nullptr;
    std::vector<uint8_t> data;  // FreeType reads memory faces in place
    float unitsPerEm = 1000;
    float ascender = 0.8f;
    mutable std::unordered_map<char32_t, float> advances;  // font units
    int pixelSize = 0;                                     // size last set on the face
    // The body runs before the members are destroyed, so FreeType lets go of the face while
    // `data`, which it reads in place, still exists.
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

FT_Library Lib(void* p) {
    return static_cast<FT_Library>(p);
}

// Selects Unicode lookup and reads the face's proportions. The descender is negative below the
// baseline, so ascender 800 and descender -200 span 1000 and give a ratio of 0.8. Unusable metrics
// get fallback values instead of a division by zero.
bool Setup(FT_Face face, float& unitsPerEm, float& ascender) {
    if (!face) return false;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    unitsPerEm = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
    float span = static_cast<float>(face->ascender - face->descender);
    ascender = span > 0 ? face->ascender / span : 0.8f;
    return true;
}

}  // namespace

std::vector<std::string> FontLibrary::DefaultFontPaths() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("GLOBE_FONT"); env && *env) out.emplace_back(env);
    out.emplace_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    out.emplace_back("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    out.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return out;
}

FontLibrary::FontLibrary() = default;

// Faces must go before the library: FT_Done_FreeType closes the faces that are left, and a later
// FT_Done_Face would free them twice.
FontLibrary::~FontLibrary() {
    m_faces.clear();
    m_default.reset();
    if (m_library) FT_Done_FreeType(Lib(m_library));
}

std::unique_ptr<FontLibrary> FontLibrary::Create(std::string& error, const std::string& defaultFontPath) {
    std::unique_ptr<FontLibrary> lib(new FontLibrary());
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) {
        error = "[FontLibrary] FreeType could not start";
        return nullptr;
    }
    // Stored at once, so that a later return without a font still closes FreeType through the
    // destructor.
    lib->m_library = ft;
    std::vector<std::string> paths =
        defaultFontPath.empty() ? DefaultFontPaths() : std::vector<std::string>{defaultFontPath};
    for (const std::string& path : paths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto face = std::make_unique<Face>();
        if (FT_New_Face(ft, path.c_str(), 0, &face->face) != 0) {
            face->face = nullptr;
            continue;
        }
        Setup(face->face, face->unitsPerEm, face->ascender);
        lib->m_default = std::move(face);
        lib->m_defaultPath = path;
        return lib;
    }
    error = "[FontLibrary] no usable font found (tried " + std::to_string(paths.size()) + " paths, first " +
            (paths.empty() ? std::string("none") : paths.front()) + ")";
    return nullptr;
}

FontLibrary::Face* FontLibrary::FaceFor(const Font* font) const {
    if (!font || (font->path.empty() && font->data.empty())) return m_default.get();
    std::string key =
        !font->path.empty() ? font->path : "asset:" + font->name + ":" + std::to_string(font->data.size());
    auto it = m_faces.find(key);
    if (it != m_faces.end()) return it->second ? it->second.get() : m_default.get();
    auto face = std::make_unique<Face>();
    FT_Error err;
    if (!font->data.empty()) {
        face->data = font->data;
        err = FT_New_Memory_Face(Lib(m_library), face->data.data(), static_cast<FT_Long>(face->data.size()),
                                 0, &face->face);
    } else {
        err = FT_New_Face(Lib(m_library), font->path.c_str(), 0, &face->face);
    }
    if (err != 0) {
        face->face = nullptr;
        Debug::LogError("[FontLibrary] font \"" + key + "\" could not be opened; using the default font");
        // The failure is remembered as a null entry, so the font is tried and logged once; later
        // lookups find the entry and return the default face.
        m_faces[key] = nullptr;
        return m_default.get();
    }
    Setup(face->face, face->unitsPerEm, face->ascender);
    Face* raw = face.get();
    m_faces[key] = std::move(face);
    return raw;
}

// Glyph index 0 is FreeType's answer for a character the face lacks. When the default face lacks
// it too, the pair still comes back with index 0, which stands for the font's missing-glyph box.
std::pair<FontLibrary::Face*, unsigned> FontLibrary::Resolve(char32_t c, const Font* font) const {
    Face* face = FaceFor(font);
    unsigned index = FT_Get_Char_Index(face->face, c);
    if (index == 0 && face != m_default.get()) {
        face = m_default.get();
        index = FT_Get_Char_Index(face->face, c);
    }
    return {face, index};
}

// The cached value has no size or style in it, so one entry serves all text sizes: 1024 units in
// an em of 2048 at size 20 give 1024 * 20 / 2048 = 10.
float FontLibrary::Advance(char32_t c, const Font* font, int size, FontStyle style) const {
    if (c == U'\n' || c == U'\r') return 0;
    auto [face, index] = Resolve(c, font);
    auto it = face->advances.find(c);
    float units;
    if (it != face->advances.end()) {
        units = it->second;
    } else {
        units = 0;
        if (FT_Load_Glyph(face->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
            units = static_cast<float>(face->face->glyph->advance.x);
        // A missing glyph is drawn as the font's box; give it the width of a full-width character.
        if (index == 0 && TextLayout::IsFullWidth(c)) units = face->unitsPerEm;
        face->advances.emplace(c, units);
    }
    float advance = units * static_cast<float>(size) / face->unitsPerEm;
    // Synthetic bold widens strokes by a twenty-fourth of the size, as FT_GlyphSlot_Embolden does.
    if ((style == FontStyle::Bold || style == FontStyle::BoldAndItalic) && advance > 0)
        advance += size / 24.0f;
    return advance;
}

float FontLibrary::AscenderRatio(const Font* font) const {
    return FaceFor(font)->ascender;
}

// The returned pointer stays good until a BeginFrame that clears the atlas, since map entries do
// not move when others are added.
const FontLibrary::Glyph* FontLibrary::GetGlyph(char32_t c, const Font* font, int pixelSize,
                                                FontStyle style) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto [face, index] = Resolve(c, font);
    auto key = std::make_tuple(static_cast<const Face*>(face), index, pixelSize, static_cast<int>(style));
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
    // Comes after the cache lookup, so glyphs already in the atlas still draw in a frame that
    // overflowed.
    if (m_overflow) return nullptr;
    FT_Face f = face->face;
    if (face->pixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
        face->pixelSize = pixelSize;
    }
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Embolden(f->glyph);
    if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Oblique(f->glyph);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bm = f->glyph->bitmap;
    Glyph g;
    g.left = static_cast<float>(f->glyph->bitmap_left);
    g.top = static_cast<float>(f->glyph->bitmap_top);
    g.pixelSize = pixelSize;
    if (bm.width > 0 && bm.rows > 0) {
        auto place = m_atlas.Pack(static_cast<int>(bm.width), static_cast<int>(bm.rows));
        if (!place) {
            m_overflow = true;
            return nullptr;
        }
        m_atlas.Blit(*place, bm.buffer, bm.pitch);
        g.rect = *place;
    }
    return &m_glyphs.emplace(key, g).first->second;
}

// Call before fetching the frame's glyphs: clearing invalidates the Glyph pointers and atlas
// rectangles given out earlier. Cache and atlas are emptied together, because cached rectangles
// point into the atlas.
void FontLibrary::BeginFrame() {
    if (!m_overflow) return;
    m_overflow = false;
    m_glyphs.clear();
    m_atlas.Clear();
    Debug::Log("[FontLibrary] glyph atlas full; cleared it (generation " +
               std::to_string(m_atlas.generation()) + ")");
}
