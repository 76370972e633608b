#pragma once
// Controls where a Text may break its lines: every space the text came with becomes a no-break
// space, and break spaces or hyphens are inserted at the line boundaries that need them. Derived
// classes give the character classes of a script.
//
// Indices count code points of the text, as the Text's lines do.
#include <functional>
#include <string>
#include <string_view>

#include "framework/text/CharClass.h"
#include "platform/core/ComponentRegistry.h"

class Text;
class TextLines;

class TextAdjuster : public Component {
    GLOBE_COMPONENT(TextAdjuster)
public:
    // Adjusts the widget's text in place (the widget must already have its final width and font)
    // and returns the final text.
    virtual std::string Fix(Text* textComponent);
    virtual bool IsAlphaOrNumber(char32_t ch) const = 0;
    virtual bool IsNotAllowedBeginChars(char32_t ch) const = 0;
    virtual bool IsNotAllowedEndChars(char32_t ch) const = 0;
    virtual bool IsNumbersType(char32_t ch) const = 0;
    // Scanning back from startIndex: the first character that cannot belong to a number with its
    // separators and spaces.
    virtual int GetLastNonNumbersAndSpacesIndex(std::u32string_view text, int startIndex) const = 0;

    // Forces a layout and returns the widget's line count.
    static int GetLineCount(Text* textComponent);
    // Scanning back from startIndex to 0: the first index whose character fails `predicate`; -1 for
    // an empty text, a startIndex outside it, or when every character passes.
    static int GetLastNonIndex(std::u32string_view text, int startIndex,
                               const std::function<bool(char32_t)>& predicate);
    static int GetLastNonByPatternIndex(std::u32string_view text, int startIndex, const CharClass& pattern);
    // The text without the ordinary spaces at or after index: the break spaces inserted further on,
    // since every space the text came with is a no-break space by now.
    static std::u32string RemoveLineBreakAfterIndex(std::u32string_view text, int index);

    static bool IsAlpha(char32_t ch) { return CharClass::Alpha().Matches(ch); }
    static bool IsWhiteSpace(char32_t ch) { return CharClass::WhiteSpace().Matches(ch); }

protected:
    // The line boundaries fixed on the widget's text; false when the text has no lines.
    bool FixLines(TextLines& lines);
};
