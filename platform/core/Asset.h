#pragma once
// Assets: shared, immutable-ish data that scene objects use (textures, sprites, text, fonts, and
// the kinds that other libraries add: meshes, materials, audio clips, templates). Assets are held
// by shared_ptr; they are not scene objects and have no Ref handles.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/core/Vector.h"

enum class AssetKind {
    Text,
    Texture,
    Sprite,
    Material,
    Mesh,
    Font,
    Audio,
    Template,
    Scene,
    Bytes,
    Video,
    Any
};

const char* AssetKindName(AssetKind kind);

class Asset {
public:
    virtual ~Asset() = default;
    virtual AssetKind Kind() const = 0;
    std::string name;
};

class TextAsset : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Text;
    AssetKind Kind() const override { return kKind; }
    std::string text;  // the bytes as they are (UTF-8 for text)
    const std::string& bytes() const { return text; }
};

enum class TextureFormat { RGBA32 };

// A picture. Pixels are RGBA8, bottom row first, and may be absent when only the size is known.
class Texture2D : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Texture;
    AssetKind Kind() const override { return kKind; }
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // Encoded file bytes (PNG/JPEG) as loaded, kept for decoders that run later.
    std::vector<uint8_t> encoded;
    // Bumped whenever pixels change, so a renderer knows to upload again.
    uint64_t version = 0;
    // Replaced every frame (a camera picture): renderers update it in place, without mipmaps.
    bool streamed = false;
};

// A texture that cameras render into.
class RenderTexture : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Texture;
    AssetKind Kind() const override { return kKind; }
    RenderTexture(int w, int h, int depthBits = 24) : width(w), height(h), depth(depthBits) {}
    int width;
    int height;
    int depth;
    // Says the current contents are no longer needed. Every camera redraws its target in full each
    // frame, so nothing is kept to throw away; the count is what shows that it was asked for.
    void DiscardContents() { ++discardCount; }
    int discardCount = 0;
};

class Sprite : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Sprite;
    AssetKind Kind() const override { return kKind; }
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
};

class Font : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Font;
    AssetKind Kind() const override { return kKind; }
    std::string path;  // the font file, for renderers that rasterise it
    std::vector<uint8_t> data;
};
