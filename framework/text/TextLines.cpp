#include "framework/text/TextLines.h"

#include <algorithm>

#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

void TextLines::Set(const std::u32string& chars) {
    size_t shorter = std::min(m_chars.size(), chars.size());
    size_t prefix = 0;
    while (prefix < shorter && m_chars[prefix] == chars[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < shorter - prefix &&
           m_chars[m_chars.size() - 1 - suffix] == chars[chars.size() - 1 - suffix])
        ++suffix;
    Set(chars, prefix, suffix);
}

void TextLines::Set(const std::u32string& chars, size_t changedFrom, size_t unchangedTail) {
    if (!m_laidOut || m_layout != TextLayout::Current() || m_width != m_text->WrapWidth()) {
        m_chars = chars;
        LayOutWhole();
        return;
    }
    if (changedFrom == chars.size() && chars.size() == m_chars.size()) return;
    LayOutFrom(chars, changedFrom, unchangedTail);
    m_chars = chars;
    m_written = false;
}

const std::string& TextLines::Write() {
    if (!m_written) m_text->text = Utf8::Encode(m_chars);
    m_written = true;
    return m_text->text;
}

void TextLines::LayOutWhole() {
    m_text->text = Utf8::Encode(m_chars);
    m_written = true;
    m_layout = TextLayout::Current();
    m_width = m_text->WrapWidth();
    m_starts.clear();
    for (const UILineInfo& line : m_text->GetLines()) m_starts.push_back(line.startCharIdx);
    m_laidOut = true;
}

// The first place after `start` where the old text may break or must: a line that starts at
// `start` was begun while the layout read a character before it.
size_t TextLines::NextBreak(size_t start) const {
    for (size_t j = start + 1; j < m_chars.size(); ++j)
        if (m_chars[j] == U'\n' || (m_chars[j] != U'\r' && TextLayout::CanBreakBefore(m_chars, j))) return j;
    return m_chars.size();
}

// `chars` differs from m_chars only in [changedFrom, size - unchangedTail).
void TextLines::LayOutFrom(const std::u32string& chars, size_t changedFrom, size_t unchangedTail) {
    // Lines before the change stay, except those whose start the layout decided at a character
    // the change touches: the start of the line holding the change is decided before the next
    // break opportunity after it, the start of the line before that by then at the latest.
    auto firstAfter = std::lower_bound(m_starts.begin(), m_starts.end(), static_cast<int>(changedFrom));
    size_t keep = static_cast<size_t>(firstAfter - m_starts.begin());
    keep = keep >= 1 ? keep - 1 : 0;
    if (keep > 0 && NextBreak(static_cast<size_t>(m_starts[keep])) >= changedFrom) --keep;
    size_t from = keep < m_starts.size() ? static_cast<size_t>(m_starts[keep]) : 0;

    const long shift = static_cast<long>(chars.size()) - static_cast<long>(m_chars.size());
    const size_t sameFrom = chars.size() - unchangedTail;  // chars[sameFrom..] == the old tail
    const size_t average = m_chars.size() / std::max<size_t>(m_starts.size(), 1) + 1;
    size_t window = std::max(sameFrom, changedFrom) - from + average + 8;

    const Font* font = m_text->font.get();
    for (;;) {
        size_t end = std::min(chars.size(), from + window);
        std::vector<TextLine> lines =
            m_layout->BreakLines(std::u32string_view(chars).substr(from, end - from), m_width, font,
                                 m_text->fontSize, m_text->fontStyle);
        // Every start of a cut text is a start of the whole text: the layout decides a start from the
        // characters before it.
        m_fresh.clear();
        for (const TextLine& line : lines) {
            size_t s = from + static_cast<size_t>(line.startCharIdx);
            if (s >= sameFrom) {
                auto old = std::lower_bound(m_starts.begin(), m_starts.end(), static_cast<long>(s) - shift);
                if (old != m_starts.end() && *old == static_cast<long>(s) - shift) {
                    // The rest are the old lines, moved by the change in length.
                    for (auto it = old; it != m_starts.end(); ++it) *it = static_cast<int>(*it + shift);
                    m_starts.erase(m_starts.begin() + static_cast<long>(keep), old);
                    m_starts.insert(m_starts.begin() + static_cast<long>(keep), m_fresh.begin(),
                                    m_fresh.end());
                    return;
                }
            }
            m_fresh.push_back(static_cast<int>(s));
        }
        if (end == chars.size()) {
            m_starts.resize(keep);
            m_starts.insert(m_starts.end(), m_fresh.begin(), m_fresh.end());
            return;
        }
        window *= 2;
    }
}
