#pragma once
// Base of everything a canvas draws: a colour, whether the pointer can hit it, and a
// CanvasRenderer alpha/colour that fades and selection tints change.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Task.h"
#include "platform/core/render/NamedEnumCodec.h"
#include "platform/ui/CanvasRenderer.h"

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    CanvasRenderer& canvasRenderer() { return m_canvasRenderer; }
    const CanvasRenderer& canvasRenderer() const { return m_canvasRenderer; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above this object (null when there is none).
    Canvas* canvas() const;

    // Fades the renderer alpha to `alpha` over `duration` seconds (scaled time unless
    // ignoreTimeScale); a later fade replaces a running one. Zero duration sets it at once.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // Tints the renderer colour (alpha too when useAlpha) in the same way.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);

    // What would be drawn: colour x renderer colour, alpha x every canvas group above.
    Color EffectiveColor() const;

    // Whether a screen point falls on this graphic (its rectangle; an image may refine it).
    virtual bool Raycast(Vector2 localPoint) const;

    // The size the content of this graphic wants (the sprite's, the text's).
    virtual float preferredWidth() const { return 0; }
    virtual float preferredHeight() const { return 0; }

    void OnDisable() override;

private:
    CanvasRenderer m_canvasRenderer;
    TaskHandle m_fade;
};

// Binds the settings every graphic shares on a component type built on Graphic.
template <class T>
void RegisterGraphicFields(ComponentTypeBuilder<T>& t) {
    t.template Field<Color>("color", &T::color);
    t.template Field<bool>("raycastTarget", &T::raycastTarget);
}
