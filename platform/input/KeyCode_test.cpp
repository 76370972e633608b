/*
 * Checks both directions of the key name lookup: each key's name must read back as that key, and a
 * table of spellings covers case, short forms and unknown names.
 */
#include "platform/input/KeyCode.h"

#include <gtest/gtest.h>

#include <string>

TEST(KeyCodeTest, NamesReadBackAsTheirKey) {
    // Starting at 0 includes None, whose name reads back correctly because unknown names also give
    // None.
    for (int i = 0; i < kKeyCodeCount; ++i) {
        KeyCode key = static_cast<KeyCode>(i);
        std::string name = KeyCodeName(key);
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
    }
    EXPECT_STREQ(KeyCodeName(KeyCode::Alpha7), "Alpha7");
    EXPECT_STREQ(KeyCodeName(KeyCode::RightControl), "RightControl");
    // The first value past the enum must give "None" instead of reading beyond the table.
    EXPECT_STREQ(KeyCodeName(static_cast<KeyCode>(kKeyCodeCount)), "None");
}

TEST(KeyCodeTest, NamesAreMatchedWithoutCaseAndWithShortForms) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // The last rows are near misses: a trailing space or a second digit must not match.
    const Case cases[] = {
        {"Escape", KeyCode::Escape},
        {"escape", KeyCode::Escape},
        {"ESC", KeyCode::Escape},
        {"Return", KeyCode::Return},
        {"enter", KeyCode::Return},
        {"a", KeyCode::A},
        {"Z", KeyCode::Z},
        {"0", KeyCode::Alpha0},
        {"alpha9", KeyCode::Alpha9},
        {"f12", KeyCode::F12},
        {"up", KeyCode::UpArrow},
        {"Left Shift", KeyCode::LeftShift},
        {"mouse 1", KeyCode::Mouse1},
        {"", KeyCode::None},
        {"F13", KeyCode::None},
        {"Escape ", KeyCode::None},
        {"10", KeyCode::None},
        {"Jump", KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << '"' << c.name << '"';
}
