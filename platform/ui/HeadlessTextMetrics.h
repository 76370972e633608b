#pragma once
// The headless text metrics: deterministic glyph advances, so that line breaking is the same on
// every machine and can be tested without a font. The font and the style are ignored. Advances,
// as a fraction of the size:
//
//   full-width characters (TextLayout::IsFullWidth: CJK, kana, hangul, full-width forms)  1.0
//   space U+0020, no-break space U+00A0                                                   0.3
//   narrow punctuation  . , : ; ! ? ' " ` | ( ) [ ] { }                                    0.3
//   ASCII letters and digits, every other printable character                              0.5
//   control characters                                                                     0
#include "platform/ui/TextLayout.h"

class HeadlessTextMetrics : public TextLayout {
public:
    float Advance(char32_t c, const Font* font, int size, FontStyle style) const override;
};
