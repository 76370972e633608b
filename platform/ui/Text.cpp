/*
 * Lays out a text on demand and caches the lines. The line getters call Refresh, which gathers
 * every input into a key and redoes the work only when that key differs from the last one, so
 * callers may write the public fields directly without marking anything dirty. The engine's layout
 * chooses the breaks, and Refresh then places the lines by alignment.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <limits>

#include "platform/core/RectTransform.h"
#include "platform/ui/Utf8.h"

GLOBE_REGISTER(Text, [](auto& t) {
    RegisterGraphicFields(t);
    t.Field("text", &Text::text);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("fontStyle", &Text::fontStyle);
    t.Field("alignment", &Text::alignment);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("horizontalOverflow", &Text::horizontalOverflow);
    t.Field("verticalOverflow", &Text::verticalOverflow);
    t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    t.Field("supportRichText", &Text::supportRichText);
});

float Text::WrapWidth() const {
    // BreakLines takes 0 as no limit, so lines then end only at newlines.
    if (horizontalOverflow == HorizontalWrapMode::Overflow) return 0;
    RectTransform* rt = rectTransform();
    // Without a rectangle there is nothing to wrap to.
    if (!rt) return 0;
    // A zero-width rectangle still wraps: every character gets a line of its own.
    return std::max(rt->rect().width, 1e-4f);
}

void Text::Refresh() const {
    std::shared_ptr<TextLayout> layout = TextLayout::Current();
    Key key;
    key.text = text;
    key.font = font.get();
    key.fontSize = fontSize;
    key.fontStyle = fontStyle;
    key.lineSpacing = lineSpacing;
    key.width = WrapWidth();
    if (RectTransform* rt = rectTransform()) {
        Rect r = rt->rect();
        // Top and height do not affect the breaks, but topY is computed from them, so they belong
        // in the key.
        key.rectTop = r.yMax();
        key.rectHeight = r.height;
    }
    key.alignment = alignment;
    key.layout = layout.get();
    if (m_valid && key == m_key) return;

    // The local key is emptied by this move; the code below must read m_key.
    m_key = std::move(key);
    m_layout = layout;  // keeps the layout alive while its address is part of the key
    m_valid = true;
    std::u32string chars = Utf8::Decode(text);
    m_layoutLines = layout->BreakLines(chars, m_key.width, font.get(), fontSize, fontStyle);
    m_lines.clear();
    float h = lineHeight();
    float block = h * static_cast<float>(m_layoutLines.size());
    float top = m_key.rectTop;
    switch (alignment) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            // For a top of 50, a height of 100 and one line of 11.5, this is 50 - 88.5 / 2 = 5.75.
            // A block taller than the rectangle starts above its top.
            top = m_key.rectTop - (m_key.rectHeight - block) * 0.5f;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            // Puts the last line's bottom on the rectangle's bottom edge.
            top = m_key.rectTop - m_key.rectHeight + block;
            break;
        default:
            break;
    }
    for (size_t i = 0; i < m_layoutLines.size(); ++i)
        m_lines.push_back({m_layoutLines[i].startCharIdx, h, top - h * static_cast<float>(i)});
}

// The reference points into the cache, so a later call after a change rewrites what it shows; copy
// the lines to keep them.
const std::vector<UILineInfo>& Text::GetLines() const {
    Refresh();
    return m_lines;
}

const std::vector<TextLine>& Text::GetLayoutLines() const {
    Refresh();
    return m_layoutLines;
}

float Text::preferredWidth() const {
    std::u32string chars = Utf8::Decode(text);
    float w = 0;
    // Breaks afresh with wrapping off, leaving the cached wrapped lines untouched.
    for (const TextLine& line : TextLayout::Current()->BreakLines(chars, 0, font.get(), fontSize, fontStyle))
        w = std::max(w, line.width);
    return w;
}

float Text::preferredHeight() const {
    return lineHeight() * static_cast<float>(GetLines().size());
}
