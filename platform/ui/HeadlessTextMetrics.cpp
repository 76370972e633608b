/*
 * Sorts a character into a width class by a chain of tests in which the first match decides, then
 * scales that class's fraction by the size.
 */
#include "platform/ui/HeadlessTextMetrics.h"

#include <string_view>

float HeadlessTextMetrics::Advance(char32_t c, const Font*, int size, FontStyle) const {
    constexpr std::u32string_view kNarrow = U".,:;!?'\"`|()[]{}";
    float s = static_cast<float>(size);
    // The second range ends before 0xA0, so the no-break space gets through to its own test.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
    if (IsFullWidth(c)) return s;
    if (c == U' ' || c == kNoBreakSpace) return 0.3f * s;
    if (kNarrow.find(c) != std::u32string_view::npos) return 0.3f * s;
    return 0.5f * s;
}
