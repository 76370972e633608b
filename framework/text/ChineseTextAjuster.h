#pragma once
// The line breaker for Chinese mixed with Latin words and numbers.
#include "framework/text/TextAdjuster.h"

class ChineseTextAjuster : public TextAdjuster {
    GLOBE_COMPONENT(ChineseTextAjuster)
public:
    // Also removes lines of at most two characters.
    bool EnableSingleCharLine = true;

    std::string Fix(Text* textComponent) override;
    bool IsAlphaOrNumber(char32_t ch) const override;
    bool IsNotAllowedBeginChars(char32_t ch) const override;
    bool IsNotAllowedEndChars(char32_t ch) const override;
    bool IsNumbersType(char32_t ch) const override;
    int GetLastNonNumbersAndSpacesIndex(std::u32string_view text, int startIndex) const override;

private:
    // Lines of one or two characters take the last character or word of the line before.
    void RemoveShortLines(TextLines& lines) const;
};
