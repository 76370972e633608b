/*
 * Registers the sprite's settings for documents and works out the box it fills. The local box
 * comes from the sprite's rectangle, pivot and flips, and the world box is that one put through
 * the object's matrix.
 */
#include "platform/core/render/SpriteRenderer.h"

#include "platform/core/Transform.h"
#include "platform/core/physics/Geometry.h"

GLOBE_REGISTER(SpriteRenderer, [](auto& t) {
    Renderer::RegisterRendererFields(t);
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
});

Bounds SpriteRenderer::localBounds() const {
    // Also keeps the divisions below from dividing by zero.
    if (!sprite || sprite->pixelsPerUnit <= 0) return Bounds();
    float w = sprite->rect.width / sprite->pixelsPerUnit;
    float h = sprite->rect.height / sprite->pixelsPerUnit;
    // The pivot is a fraction of the sprite's rectangle; flipping mirrors about the pivot.
    float cx = (0.5f - sprite->pivot.x) * w * (flipX ? -1.0f : 1.0f);
    // With pivot.y = 0 and h = 2 the centre is at 1, or at -1 when flipped.
    float cy = (0.5f - sprite->pivot.y) * h * (flipY ? -1.0f : 1.0f);
    return Bounds({cx, cy, 0}, {w, h, 0});
}

Bounds SpriteRenderer::bounds() const {
    return Geometry::TransformBounds(transform()->localToWorldMatrix(), localBounds());
}
