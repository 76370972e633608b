#pragma once
// The on-screen debug log as immediate-mode geometry over the UI, in screen pixels (origin bottom
// left): a row with the "++" and "--" buttons at the top left, then one label per collected line,
// top-left aligned at the log's font size on a band, wrapped at the screen's width. Lines that
// reach the bottom of the screen are left out.
#include <string>
#include <vector>

#include "app/DebugManager.h"
#include "desktop/gl/DrawList.h"
#include "platform/core/Rect.h"

class FontLibrary;
class TextLayout;

class DebugLogPass {
public:
    static constexpr float kMargin = 8;

    struct Buttons {
        Rect increase;  // "++"
        Rect decrease;  // "--"
    };
    // Where the buttons sit at `fontSize` on a screen `screenHeight` pixels high.
    static Buttons Place(int fontSize, int screenHeight);

    static void Build(const std::vector<DrawnLine>& lines, int fontSize, int screenWidth, int screenHeight,
                      const TextLayout& layout, FontLibrary& fonts, DrawList& out);
    // A one-line badge in the top right corner (nothing for an empty text).
    static void BuildBadge(const std::string& text, int fontSize, int screenWidth, int screenHeight,
                           FontLibrary& fonts, DrawList& out);
};
