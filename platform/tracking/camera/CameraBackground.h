#pragma once
// The camera picture behind the AR camera's 3D content: once a frame the newest picture of the
// run's camera source goes into `texture()`, which the renderer draws first in this camera's pass
// as a full-view quad, covering the view with the picture's aspect kept (centred, the overflow cut
// off). With no source, or one that has ended, the view shows `idleColor`.
#include <memory>

#include "platform/core/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Rect.h"

class CameraBackground : public Component {
    GLOBE_COMPONENT(CameraBackground)
public:
    Color idleColor{0.07f, 0.08f, 0.10f, 1};

    void Update() override;
    // The picture, top row first (unlike other textures), or null while there is none to show.
    std::shared_ptr<const Texture2D> texture() const { return m_showing ? m_texture : nullptr; }
    // The part of the picture a view of that size shows: x right and y down, in 0..1.
    Rect CoverRect(float viewWidth, float viewHeight) const;
    static Rect CoverRect(float pictureWidth, float pictureHeight, float viewWidth, float viewHeight);

private:
    std::shared_ptr<Texture2D> m_texture;
    long m_generation = -1;
    bool m_showing = false;
    bool m_reportedEnd = false;
};
