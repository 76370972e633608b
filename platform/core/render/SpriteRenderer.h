#pragma once
// Draws a sprite in the object's XY plane, its size in world units being the sprite's pixel size
// divided by its pixels per unit, placed around the sprite's pivot.
#include <memory>

#include "platform/core/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/render/Renderer.h"

class SpriteRenderer : public Renderer {
    GLOBE_COMPONENT(SpriteRenderer)
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    // The sprite's rectangle in the object's local space (zero size without a sprite).
    Bounds localBounds() const;
    Bounds bounds() const override;
};
