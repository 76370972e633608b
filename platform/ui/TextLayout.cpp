#include "platform/ui/TextLayout.h"

#include "platform/core/Engine.h"
#include "platform/ui/HeadlessTextMetrics.h"

namespace {

struct TextLayoutSetting : EngineService {
    std::shared_ptr<TextLayout> layout;
};

bool IsBreakSpace(char32_t c) {
    return c == U' ';
}

}  // namespace

bool TextLayout::IsFullWidth(char32_t c) {
    if (c < 0x1100) return false;           // most characters of a Latin text, at one test
    return (c >= 0x1100 && c <= 0x115F) ||  // hangul leading jamo
           (c >= 0x2E80 && c <= 0x303E) ||  // CJK radicals, ideographic description, CJK punctuation
           (c >= 0x3040 && c <= 0x33FF) ||  // kana, bopomofo, hangul jamo, enclosed and compatibility
           (c >= 0x3400 && c <= 0x4DBF) ||  // ideographs, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // ideographs
           (c >= 0xA960 && c <= 0xA97F) ||  // hangul jamo extended A
           (c >= 0xAC00 && c <= 0xD7A3) ||  // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE6F) ||  // CJK compatibility forms, small form variants
           (c >= 0xFF01 && c <= 0xFF60) ||  // full-width forms
           (c >= 0xFFE0 && c <= 0xFFE6) ||  // full-width signs
           (c >= 0x20000 && c <= 0x3FFFD);  // ideographs, extensions B and later
}

bool TextLayout::CanBreakBefore(std::u32string_view text, size_t i) {
    if (i == 0 || i >= text.size()) return false;
    char32_t prev = text[i - 1], cur = text[i];
    if (prev == kNoBreakSpace || cur == kNoBreakSpace) return false;
    if (IsBreakSpace(cur)) return false;  // spaces hang at the end of the line before
    return IsBreakSpace(prev) || IsFullWidth(prev) || IsFullWidth(cur);
}

namespace {

// The breaking rule, with `advanceOf(k)` the advance of text[k].
template <class AdvanceOf>
void BreakLinesBy(std::u32string_view text, float maxWidth, const AdvanceOf& advanceOf,
                  std::vector<TextLine>& lines) {
    if (text.empty()) return;
    const bool wrap = maxWidth > 0;
    // Float sums of advances: allow for rounding when a line fits exactly.
    const float limit = maxWidth + 1e-3f;

    size_t start = 0;
    float x = 0;           // advance of [start, i)
    size_t lastBreak = 0;  // latest position a new line may start at, 0 when none on this line

    // Advance of [from, to); `visible` leaves out the spaces at the end.
    auto widthOf = [&](size_t from, size_t to, float* visible) {
        float w = 0, v = 0;
        for (size_t k = from; k < to; ++k) {
            if (text[k] == U'\r') continue;
            w += advanceOf(k);
            if (!IsBreakSpace(text[k])) v = w;
        }
        if (visible) *visible = v;
        return w;
    };
    auto endLine = [&](size_t end, size_t next) {
        float visible = 0;
        widthOf(start, end, &visible);
        lines.push_back({static_cast<int>(start), static_cast<int>(end), visible});
        start = next;
        lastBreak = 0;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\n') {
            endLine(i, i + 1);
            x = 0;
            continue;
        }
        if (c == U'\r') continue;
        float a = advanceOf(i);
        if (IsBreakSpace(c)) {
            x += a;
            continue;
        }
        if (i > start && TextLayout::CanBreakBefore(text, i)) lastBreak = i;
        while (wrap && i > start && x + a > limit) {
            size_t at = lastBreak > start ? lastBreak : i;
            endLine(at, at);
            x = widthOf(start, i, nullptr);
        }
        x += a;
    }
    endLine(text.size(), text.size());
}

}  // namespace

std::vector<TextLine> TextLayout::BreakLines(std::u32string_view text, float maxWidth, const Font* font,
                                             int size, FontStyle style) const {
    std::vector<TextLine> lines;
    BreakLinesBy(
        text, maxWidth, [&](size_t k) { return Advance(text[k], font, size, style); }, lines);
    return lines;
}

void TextLayout::BreakLines(std::u32string_view text, const float* advances, float maxWidth,
                            std::vector<TextLine>& lines) {
    BreakLinesBy(
        text, maxWidth, [advances](size_t k) { return advances[k]; }, lines);
}

std::shared_ptr<TextLayout> TextLayout::Current() {
    auto& setting = Engine::Current().Service<TextLayoutSetting>();
    if (!setting.layout) setting.layout = std::make_shared<HeadlessTextMetrics>();
    return setting.layout;
}

void TextLayout::Set(std::shared_ptr<TextLayout> layout) {
    Engine::Current().Service<TextLayoutSetting>().layout = std::move(layout);
}
