/*
 * Gives asset kinds a printable name and builds sprites that share ownership of their texture.
 */
#include "platform/core/Asset.h"

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text:
            return "text";
        case AssetKind::Texture:
            return "texture";
        case AssetKind::Sprite:
            return "sprite";
        case AssetKind::Material:
            return "material";
        case AssetKind::Mesh:
            return "mesh";
        case AssetKind::Font:
            return "font";
        case AssetKind::Audio:
            return "audio";
        case AssetKind::Template:
            return "template";
        case AssetKind::Scene:
            return "scene";
        case AssetKind::Bytes:
            return "bytes";
        case AssetKind::Video:
            return "video";
        case AssetKind::Any:
            return "any";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer. Without a
    // default case, compilers can warn when a new kind is not handled above.
    return "?";
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float ppu) {
    auto s = std::make_shared<Sprite>();
    // The name is read before the move below empties the pointer. Without a texture the sprite
    // keeps an empty name.
    if (texture) s->name = texture->name;
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = ppu;
    return s;
}
