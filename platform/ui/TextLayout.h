#pragma once
// How text is broken into lines: one interface, the engine's breaking rule, and the per-engine
// choice of metrics (deterministic test metrics by default, FreeType metrics in the desktop app).
//
// The rule, whatever the metrics:
//   - a line breaks after an ordinary space (U+0020), or before or after a full-width character
//     (CJK ideographs and punctuation, kana, hangul, full-width forms), and nowhere else;
//   - never next to a no-break space (U+00A0): it glues its neighbours together;
//   - "\n" always ends a line; "\r" is ignored;
//   - spaces at the end of a line hang: they never push a line over the width and do not count in
//     its width;
//   - a run with no break opportunity that does not fit breaks before the character that overflows
//     (a line always keeps at least one character).
// Line height is size * 1.15 * lineSpacing.
#include <memory>
#include <string_view>
#include <vector>

class Font;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// One laid-out line: [startCharIdx, endCharIdx) in code points of the text, the line break
// excluded; width without the hanging spaces.
struct TextLine {
    int startCharIdx = 0;
    int endCharIdx = 0;
    float width = 0;
};

class TextLayout {
public:
    static constexpr float kLineHeightFactor = 1.15f;
    static constexpr char32_t kNoBreakSpace = 0x00A0;

    virtual ~TextLayout() = default;

    // Horizontal advance of one character at `size` pixels.
    virtual float Advance(char32_t c, const Font* font, int size, FontStyle style) const = 0;

    // Breaks `text` into lines no wider than maxWidth; maxWidth <= 0 breaks only at "\n".
    // An empty text has no lines.
    virtual std::vector<TextLine> BreakLines(std::u32string_view text, float maxWidth, const Font* font,
                                             int size, FontStyle style = FontStyle::Normal) const;

    // The rule above on advances known beforehand, advances[k] being that of text[k]: the lines
    // are appended to `lines`. BreakLines is this on the advances of the font.
    static void BreakLines(std::u32string_view text, const float* advances, float maxWidth,
                           std::vector<TextLine>& lines);

    static float LineHeight(int size, float lineSpacing) { return size * kLineHeightFactor * lineSpacing; }

    // Full-width characters: the ones a line may break before and after.
    static bool IsFullWidth(char32_t c);
    // Whether a line may start at `i` (0 < i < text.size()) under the rule above.
    static bool CanBreakBefore(std::u32string_view text, size_t i);

    // The layout in use by the current engine (the test metrics unless one was set).
    static std::shared_ptr<TextLayout> Current();
    static void Set(std::shared_ptr<TextLayout> layout);
};
