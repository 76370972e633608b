#include "framework/text/TextLines.h"

#include <algorithm>

#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

void TextLines::Reset(std::u32string chars) {
    m_chars = std::move(chars);
    m_lastSpace = m_chars.rfind(U' ');
    m_layout = TextLayout::Current();
    m_width = m_text->WrapWidth();
    m_advances.clear();
    AppendAdvances(m_chars, m_advances);
    m_cutLines.clear();
    TextLayout::BreakLines(m_chars, m_advances.data(), m_width, m_cutLines);
    m_starts.clear();
    for (const TextLine& line : m_cutLines) m_starts.push_back(line.startCharIdx);
}

void TextLines::AppendAdvances(std::u32string_view chars, std::vector<float>& to) const {
    const Font* font = m_text->font.get();
    for (char32_t c : chars) to.push_back(m_layout->Advance(c, font, m_text->fontSize, m_text->fontStyle));
}

void TextLines::RemoveBreakSpaces(std::u32string& text, size_t from) {
    if (from >= text.size()) return;
    text.erase(std::remove(text.begin() + static_cast<long>(from), text.end(), U' '), text.end());
}

void TextLines::EraseBreakSpaces(size_t from) {
    size_t out = from;
    for (size_t i = from; i < m_chars.size(); ++i) {
        if (m_chars[i] == U' ') continue;
        m_chars[out] = m_chars[i];
        m_advances[out] = m_advances[i];
        ++out;
    }
    if (out >= m_chars.size()) return;
    m_chars.resize(out);
    m_advances.resize(out);
}

void TextLines::Edit(size_t from, size_t to, std::u32string_view with, size_t removeSpacesFrom) {
    const size_t oldSize = m_chars.size();
    size_t changedFrom = npos;
    size_t unchangedTail = oldSize;
    if (to > from || !with.empty()) {
        bool lastReplaced = m_lastSpace != npos && m_lastSpace >= from && m_lastSpace < to;
        m_chars.replace(from, to - from, with);
        m_withAdvances.clear();
        AppendAdvances(with, m_withAdvances);
        const auto at = m_advances.begin() + static_cast<long>(from);
        const size_t common = std::min(to - from, with.size());
        std::copy_n(m_withAdvances.begin(), common, at);
        if (with.size() > common)
            m_advances.insert(at + static_cast<long>(common),
                              m_withAdvances.begin() + static_cast<long>(common), m_withAdvances.end());
        else
            m_advances.erase(at + static_cast<long>(common), m_advances.begin() + static_cast<long>(to));
        changedFrom = from;
        unchangedTail = m_chars.size() - from - with.size();
        if (m_lastSpace != npos && m_lastSpace >= to)
            m_lastSpace = m_lastSpace + with.size() - (to - from);
        else if (lastReplaced)
            m_lastSpace = from > 0 ? m_chars.rfind(U' ', from - 1) : npos;
        if (size_t inWith = with.rfind(U' ');
            inWith != npos && (m_lastSpace == npos || m_lastSpace < from + inWith))
            m_lastSpace = from + inWith;
    }
    // The last space tells at once whether there is any to remove: most edits have none after them.
    if (m_lastSpace != npos && removeSpacesFrom <= m_lastSpace) {
        size_t first = m_chars.find(U' ', removeSpacesFrom);
        unchangedTail = std::min(unchangedTail, m_chars.size() - m_lastSpace - 1);
        changedFrom = std::min(changedFrom, first);
        EraseBreakSpaces(first);
        m_lastSpace = first > 0 ? m_chars.rfind(U' ', first - 1) : npos;
    }
    if (changedFrom != npos) LayOutFrom(oldSize, changedFrom, unchangedTail);
}

const std::string& TextLines::Write() {
    m_text->text = Utf8::Encode(m_chars);
    return m_text->text;
}

bool TextLines::Fits(size_t from, size_t to) const {
    if (m_width <= 0) return true;
    float w = 0;
    for (size_t k = from; k < std::min(to, m_chars.size()); ++k)
        if (m_chars[k] != U'\r')
            w += m_layout->Advance(m_chars[k], m_text->font.get(), m_text->fontSize, m_text->fontStyle);
    // As the layout allows for rounding.
    return w <= m_width + 1e-3f;
}

// Whether the text may break, or must, somewhere in (start, end).
bool TextLines::HasBreakBetween(size_t start, size_t end) const {
    for (size_t j = start + 1; j < end; ++j)
        if (m_chars[j] == U'\n' || (m_chars[j] != U'\r' && TextLayout::CanBreakBefore(m_chars, j)))
            return true;
    return false;
}

// m_chars was `oldSize` long and differs from then only in [changedFrom, size - unchangedTail).
void TextLines::LayOutFrom(size_t oldSize, size_t changedFrom, size_t unchangedTail) {
    const std::u32string& chars = m_chars;
    // Lines before the change stay, except those whose start the layout decided at a character
    // the change touches: a line's start is decided while the layout reads a character before the
    // next break opportunity after it, and at the latest the start of the line after it.
    auto firstAfter = std::lower_bound(m_starts.begin(), m_starts.end(), static_cast<int>(changedFrom));
    size_t keep = static_cast<size_t>(firstAfter - m_starts.begin());
    keep = keep >= 1 ? keep - 1 : 0;
    if (keep > 0 && !HasBreakBetween(static_cast<size_t>(m_starts[keep]), changedFrom)) --keep;
    size_t from = keep < m_starts.size() ? static_cast<size_t>(m_starts[keep]) : 0;

    const long shift = static_cast<long>(chars.size()) - static_cast<long>(oldSize);
    const size_t sameFrom = chars.size() - unchangedTail;  // chars[sameFrom..] == the old tail
    // Where the old lines are likely met again: the next old start in the unchanged tail.
    auto nextTarget = [&](size_t after) {
        long want = static_cast<long>(std::max(sameFrom, after)) - shift;
        auto old = std::lower_bound(m_starts.begin(), m_starts.end(), want);
        return old != m_starts.end() ? static_cast<size_t>(*old + shift) : chars.size();
    };
    const size_t average = m_chars.size() / std::max<size_t>(m_starts.size(), 1) + 1;
    const size_t lookAhead = 6;
    size_t window = nextTarget(from) - from + lookAhead;

    // Cut texts, each from the last start the one before found: every start of a cut text is a
    // start of the whole text, since the layout decides a start from the characters before it.
    m_fresh.clear();
    for (;;) {
        size_t end = std::min(chars.size(), from + window);
        m_cutLines.clear();
        TextLayout::BreakLines(std::u32string_view(chars).substr(from, end - from), m_advances.data() + from,
                               m_width, m_cutLines);
        for (const TextLine& line : m_cutLines) {
            size_t s = from + static_cast<size_t>(line.startCharIdx);
            if (!m_fresh.empty() && static_cast<size_t>(m_fresh.back()) >= s) continue;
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
        if (static_cast<size_t>(m_fresh.back()) > from) {
            from = static_cast<size_t>(m_fresh.back());
            window = nextTarget(from + average / 2 + 1) - from + lookAhead;
        } else {
            window += average / 2 + lookAhead;  // a line longer than the cut
        }
    }
}
