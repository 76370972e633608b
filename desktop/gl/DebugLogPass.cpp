/*
 * Lays out log lines, two buttons and a corner badge as boxes and glyph runs in a DrawList. Build
 * places the buttons first, then moves one cursor, the top edge of the next line, down the screen,
 * so each wrapped piece hangs directly under the one before. A box enters the list ahead of its
 * glyphs, which keeps the text on top of it. Since y grows upwards, going down means subtracting.
 */
#include "desktop/gl/DebugLogPass.h"

#include <algorithm>
#include <cmath>

#include "desktop/gl/FontLibrary.h"
#include "desktop/gl/UiPass.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Utf8.h"

namespace {

constexpr float kPadding = 4;
constexpr float kGap = 6;
// Bands under the labels, so a line reads over any screen: dark under the bright type colours, light
// under black.
constexpr Color kDarkBand{0.1f, 0.1f, 0.1f, 0.8f};
constexpr Color kLightBand{0.85f, 0.85f, 0.85f, 0.8f};

// Weighs the raw components with no gamma step: pure blue gives 0.0722 and gets the light band,
// pure red gives 0.2126 and just gets the dark one. Alpha plays no part.
Color BandUnder(Color text) {
    float luminance = 0.2126f * text.r + 0.7152f * text.g + 0.0722f * text.b;
    return luminance < 0.2f ? kLightBand : kDarkBand;
}
constexpr Color kButton{0.2f, 0.2f, 0.2f, 0.85f};

void AddBox(const Rect& r, Color color, DrawList& out) {
    const Vector3 p[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    out.AddQuad(p, uv, color, TextureRef::White());
}

// Centres the font size within the line height, then drops by the ascender: for a line height of
// 24 and size 20, half the spare 4 comes off the top first.
float Baseline(float top, float lineHeight, int size, FontLibrary& fonts) {
    return top - (lineHeight - static_cast<float>(size)) * 0.5f - fonts.AscenderRatio(nullptr) * size;
}

float TextWidth(const std::u32string& chars, int size, FontLibrary& fonts) {
    float width = 0;
    for (char32_t c : chars) width += fonts.Advance(c, nullptr, size, FontStyle::Normal);
    return width;
}

// One line of text in a box, centred.
void AddButton(const Rect& box, const char* label, int size, FontLibrary& fonts, DrawList& out) {
    AddBox(box, kButton, out);
    std::u32string chars = Utf8::Decode(label);
    float width = TextWidth(chars, size, fonts);
    float lineHeight = TextLayout::LineHeight(size, 1);
    float top = box.center().y + lineHeight * 0.5f;
    UiPass::AppendGlyphRun(chars, 0, static_cast<int>(chars.size()), box.center().x - width * 0.5f,
                           Baseline(top, lineHeight, size, fonts), nullptr, size, size, FontStyle::Normal,
                           Matrix4x4::identity(), Color::white(), out, fonts);
}

}  // namespace

DebugLogPass::Buttons DebugLogPass::Place(int fontSize, int screenHeight) {
    float size = static_cast<float>(std::max(fontSize, 1));
    // At size 20 the width is 50 + 8 = 58, so the second button starts at x = 8 + 58 + 6 = 72.
    float width = std::round(size * 2.5f) + 2 * kPadding;
    float height = std::round(TextLayout::LineHeight(fontSize, 1)) + 2 * kPadding;
    float y = static_cast<float>(screenHeight) - kMargin - height;
    return {Rect(kMargin, y, width, height), Rect(kMargin + width + kGap, y, width, height)};
}

void DebugLogPass::Build(const std::vector<DrawnLine>& lines, int fontSize, int screenWidth, int screenHeight,
                         const TextLayout& layout, FontLibrary& fonts, DrawList& out) {
    if (fontSize <= 0 || screenWidth <= 0 || screenHeight <= 0) return;
    Buttons buttons = Place(fontSize, screenHeight);
    AddButton(buttons.increase, "++", fontSize, fonts, out);
    AddButton(buttons.decrease, "--", fontSize, fonts, out);

    float top = buttons.increase.yMin() - kGap;
    // Margin and padding come off both sides: a 1280 wide screen leaves 1256 for text, and a band
    // around that much ends at 1272, one margin short of the edge.
    const float textWidth = static_cast<float>(screenWidth) - 2 * (kMargin + kPadding);
    for (const DrawnLine& line : lines) {
        if (line.fontSize <= 0) continue;
        const float lineHeight = TextLayout::LineHeight(line.fontSize, 1);
        std::u32string chars = Utf8::Decode(line.text);
        for (const TextLine& piece : layout.BreakLines(chars, textWidth, nullptr, line.fontSize)) {
            // The cursor only moves down, so the first piece that does not fit ends the log: the
            // rest of its line and all later lines are dropped, even those in a smaller font.
            if (top - lineHeight < 0) return;
            AddBox(Rect(kMargin, top - lineHeight, piece.width + 2 * kPadding, lineHeight),
                   BandUnder(line.color), out);
            UiPass::AppendGlyphRun(chars, piece.startCharIdx, piece.endCharIdx, kMargin + kPadding,
                                   Baseline(top, lineHeight, line.fontSize, fonts), nullptr, line.fontSize,
                                   line.fontSize, FontStyle::Normal, Matrix4x4::identity(), line.color, out,
                                   fonts);
            top -= lineHeight;
        }
    }
}

void DebugLogPass::BuildBadge(const std::string& text, int fontSize, int screenWidth, int screenHeight,
                              FontLibrary& fonts, DrawList& out) {
    if (text.empty() || fontSize <= 0 || screenWidth <= 0 || screenHeight <= 0) return;
    // AddButton measures the same text again and centres it, so this width leaves kPadding on each
    // side.
    float width = TextWidth(Utf8::Decode(text), fontSize, fonts) + 2 * kPadding;
    float height = std::round(TextLayout::LineHeight(fontSize, 1)) + 2 * kPadding;
    Rect box(static_cast<float>(screenWidth) - kMargin - width,
             static_cast<float>(screenHeight) - kMargin - height, width, height);
    AddButton(box, text.c_str(), fontSize, fonts, out);
}
