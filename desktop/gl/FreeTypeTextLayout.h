#pragma once
// The engine's text layout with the advances of the real font, so UI text breaks its lines where
// the renderer draws them. Install with TextLayout::Set(std::make_shared<FreeTypeTextLayout>(fonts)).
#include <memory>

#include "desktop/gl/FontLibrary.h"
#include "platform/ui/TextLayout.h"

class FreeTypeTextLayout : public TextLayout {
public:
    explicit FreeTypeTextLayout(std::shared_ptr<FontLibrary> fonts) : m_fonts(std::move(fonts)) {}

    float Advance(char32_t c, const Font* font, int size, FontStyle style) const override {
        return m_fonts->Advance(c, font, size, style);
    }
    const std::shared_ptr<FontLibrary>& fonts() const { return m_fonts; }

private:
    std::shared_ptr<FontLibrary> m_fonts;
};
