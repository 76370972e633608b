#pragma once
// The lines of a Text while a line breaker edits it, the text written to the widget when done. The lines
// are laid out again only from shortly before the first changed character, and only until they
// meet the old lines again: the layout breaks greedily, so a line that starts at the same place
// before the same remaining text ends the same way, and the lines after it are the old ones. The
// widget's own layout of the final text gives the same lines.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextLayout.h"

class Text;

class TextLines {
public:
    explicit TextLines(Text* text) : m_text(text) {}

    // Lays `chars` out as the widget would; the widget's text follows at the first Set and at Write.
    void Set(const std::u32string& chars);
    // The same for a caller that knows what changed: only [changedFrom, size - unchangedTail).
    void Set(const std::u32string& chars, size_t changedFrom, size_t unchangedTail);
    // Sets the widget's text to the characters laid out last and returns it.
    const std::string& Write();
    Text* text() const { return m_text; }
    const std::u32string& Chars() const { return m_chars; }
    int Count() const { return static_cast<int>(m_starts.size()); }
    // First character of a line, in code points.
    int Start(int line) const { return m_starts[static_cast<size_t>(line)]; }

private:
    void LayOutWhole();
    size_t NextBreak(size_t start) const;
    void LayOutFrom(const std::u32string& chars, size_t changedFrom, size_t unchangedTail);

    Text* m_text;
    std::shared_ptr<TextLayout> m_layout;
    float m_width = 0;
    std::u32string m_chars;  // as laid out
    std::vector<int> m_starts;
    std::vector<int> m_fresh;  // starts laid out again by the last edit
    bool m_laidOut = false;
    bool m_written = false;
};
