#pragma once
// The lines of a Text while a line breaker edits its characters, written to the widget when done.
// After an edit the lines are laid out again only from shortly before the first changed character,
// and only until they meet the old lines again: the layout breaks greedily, so a line that starts
// at the same place before the same remaining text ends the same way, and the lines after it are
// the old ones. The widget's own layout of the final text gives the same lines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/TextLayout.h"

class Text;

class TextLines {
public:
    static constexpr size_t npos = std::u32string::npos;

    explicit TextLines(Text* text) : m_text(text) {}

    // Lays `chars` out whole, at the widget's width, font and size.
    void Reset(std::u32string chars);
    // Replaces [from, to) with `with`, then removes the ordinary spaces at or after
    // `removeSpacesFrom` (an index of the edited text), and lays the lines out again.
    void Edit(size_t from, size_t to, std::u32string_view with, size_t removeSpacesFrom = npos);
    // Sets the widget's text to the characters and returns it.
    const std::string& Write();

    Text* text() const { return m_text; }
    const std::u32string& Chars() const { return m_chars; }
    int Count() const { return static_cast<int>(m_starts.size()); }
    // First character of a line, in code points.
    int Start(int line) const { return m_starts[static_cast<size_t>(line)]; }
    // Whether chars[from, to) fits in one line at the widget's width (always, when it does not wrap).
    bool Fits(size_t from, size_t to) const;

    // Removes the ordinary spaces of `text` at or after `from`.
    static void RemoveBreakSpaces(std::u32string& text, size_t from);

private:
    bool HasBreakBetween(size_t start, size_t end) const;
    void LayOutFrom(size_t oldSize, size_t changedFrom, size_t unchangedTail);
    // Advances of `chars` at the widget's font, size and style, appended to `to`.
    void AppendAdvances(std::u32string_view chars, std::vector<float>& to) const;
    // RemoveBreakSpaces on the characters and their advances.
    void EraseBreakSpaces(size_t from);

    Text* m_text;
    std::shared_ptr<TextLayout> m_layout;
    float m_width = 0;
    std::u32string m_chars;
    size_t m_lastSpace = npos;  // of the last ordinary space
    std::vector<int> m_starts;
    std::vector<int> m_fresh;  // starts laid out again by the last edit

    // The advance of each character: font, size and style stay the same while a breaker edits, so
    // a character is measured once, not again at every layout after an edit.
    std::vector<float> m_advances;
    std::vector<float> m_withAdvances;  // of the replacement of the edit under way
    std::vector<TextLine> m_cutLines;   // of the last cut text laid out
};
