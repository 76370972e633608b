#pragma once
// What a renderer needs to draw one graphic beyond its own settings: an alpha and a colour that
// effects (fades, selection tints) change without touching the graphic's colour.
#include "platform/core/Color.h"

class CanvasRenderer {
public:
    float GetAlpha() const { return m_color.a; }
    void SetAlpha(float alpha) { m_color.a = alpha; }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // Skipped when drawing (a graphic culled by a mask, for instance).
    bool cull = false;

private:
    Color m_color = Color::white();
};
