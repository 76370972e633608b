#pragma once
// Controls where a Text may break its lines: every space the text came with becomes a no-break
// space, and break spaces or hyphens are inserted at the line boundaries that need them. Derived
// classes give the character classes of a script.
#include <string>

#include "platform/core/ComponentRegistry.h"

class Text;

class TextAdjuster : public Component {
    GLOBE_COMPONENT(TextAdjuster)
public:
    // Adjusts the widget's text in place (the widget must already have its final width and font)
    // and returns the final text.
    virtual std::string Fix(Text* textComponent);
};
