#include "platform/core/AsciiCase.h"

#include <gtest/gtest.h>

#include <map>

TEST(AsciiCase, ComparesAsciiLettersIgnoringCaseAndNothingElse) {
    struct Row {
        std::string a, b;
        bool equal, startsWith;
    };
    const Row rows[] = {
        {"Left Shift", "left shift", true, true},
        {"HTTPS://x", "https://x", true, true},
        {"abc", "abd", false, false},
        {"ab", "abc", false, false},
        {"abc", "ab", false, true},
        {"", "", true, true},
        // '@' and '`' sit beside 'A' and 'a'; a case fold by bit tricks would match them.
        {"@", "`", false, false},
        {"[", "{", false, false},
        // Bytes of UTF-8 text are left as they are.
        {"\xC3\x84", "\xC3\xA4", false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(EqualsIgnoreCase(r.a, r.b), r.equal) << r.a << " / " << r.b;
        EXPECT_EQ(StartsWithIgnoreCase(r.a, r.b), r.startsWith) << r.a << " / " << r.b;
    }
    EXPECT_EQ(ToLowerAscii("MiXeD 09 @[`{ \xC3\x84"), "mixed 09 @[`{ \xC3\x84");
}

TEST(AsciiCase, MapsKeyedIgnoringCaseFindEveryCasingAndOrderLikeLowerCase) {
    std::map<std::string, int, IgnoreCaseLess> headers{{"Content-Length", 1}, {"content-range", 2}};
    EXPECT_EQ(headers.count("CONTENT-LENGTH"), 1u);
    EXPECT_EQ(headers.at("Content-Range"), 2);
    headers["CONTENT-length"] = 3;
    EXPECT_EQ(headers.size(), 2u);
    // '_' lies between the upper and the lower letters: ordered as lower case it comes first.
    EXPECT_TRUE(LessIgnoreCase("a_", "AB"));
    EXPECT_FALSE(LessIgnoreCase("AB", "a_"));
    EXPECT_TRUE(LessIgnoreCase("ab", "ABC"));
    EXPECT_FALSE(LessIgnoreCase("ABC", "abc"));
    // Bytes above 127 order after every ASCII one.
    EXPECT_TRUE(LessIgnoreCase("z", "\xC3\xA4"));
}
