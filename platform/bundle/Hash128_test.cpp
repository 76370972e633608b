/*
 * Checks streaming against one-shot hashing, the text form against the xxhsum tool, and parsing
 * against formatting, along with the ordering and set behaviour of the values. The comparison with
 * the tool is skipped when it is not installed; the other tests run without it.
 */
#include "platform/bundle/Hash128.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <unordered_set>

#include "testing/EngineFixture.h"

namespace {

// Only the first output line is read. An empty string comes back when the tool prints nothing,
// which fails the comparison instead of passing it.
std::string RunXxhsum(const std::string& file) {
    std::string command = "xxhsum -H2 '" + file + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "";
    std::array<char, 256> line{};
    std::string out;
    if (std::fgets(line.data(), line.size(), pipe)) out = line.data();
    ::pclose(pipe);
    // "<hash>  <file>", or with a "XXH128 " prefix in some builds.
    size_t space = out.find(' ');
    std::string first = out.substr(0, space);
    if (first == "XXH128") {
        out = out.substr(space + 1);
        first = out.substr(0, out.find(' '));
    }
    return first;
}

bool HaveXxhsum() {
    // The command exits with 0 only when the shell finds the tool.
    return std::system("command -v xxhsum >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(Hash128, TextFormMatchesXxhsumForFilesOfManySizes) {
    if (!HaveXxhsum()) GTEST_SKIP() << "xxhsum (package xxhash) is not installed";
    TempDir dir;
    std::mt19937 rng(7);
    // Around the 1 MiB chunk size of the streaming hash, and the small sizes where XXH3 switches
    // between its short-input paths.
    for (size_t size : {size_t{0}, size_t{1}, size_t{3}, size_t{16}, size_t{17}, size_t{128}, size_t{129},
                        size_t{240}, size_t{241}, size_t{4096}, size_t{(1 << 20) - 1}, size_t{1 << 20},
                        size_t{(1 << 20) + 1}, size_t{3 * (1 << 20) + 12345}}) {
        std::string bytes(size, '\0');
        // One generator runs through all sizes, so each run of the test writes the same files.
        for (char& c : bytes) c = static_cast<char>(rng());
        std::string file = dir.path + "/data-" + std::to_string(size);
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

        Hash128 streamed;
        std::string error;
        ASSERT_TRUE(Hash128::ComputeFile(file, streamed, error)) << error;
        // Sizes just under, at and just over 1 MiB end the streaming loop on a short first read,
        // an empty second read and a 1-byte second read.
        EXPECT_EQ(streamed, Hash128::Compute(bytes)) << "size " << size;
        EXPECT_EQ(streamed.ToString(), RunXxhsum(file)) << "size " << size;
    }
}

TEST(Hash128, ComputeFileNamesAMissingFile) {
    Hash128 h;
    std::string error;
    EXPECT_FALSE(Hash128::ComputeFile("/nonexistent/bundle", h, error));
    EXPECT_NE(error.find("/nonexistent/bundle"), std::string::npos) << error;
}

TEST(Hash128, ParseRules) {
    // The halves differ, so swapping them would fail the cases below.
    const Hash128 value(0x0123456789abcdefULL, 0xfedcba9876543210ULL);
    struct Case {
        const char* text;
        bool isHex;  // parses to its digits; otherwise to the hash of the text
    } cases[] = {
        {"0123456789abcdeffedcba9876543210", true},
        {"0123456789ABCDEFFEDCBA9876543210", true},
        {"0123456789AbCdEfFeDcBa9876543210", true},
        {"0123456789abcdeffedcba987654321", false},    // 31 digits
        {"0123456789abcdeffedcba98765432100", false},  // 33 digits
        {"0123456789abcdeffedcba987654321g", false},   // not hex
        {" 123456789abcdeffedcba9876543210", false},
        {"HASH_NONE_KEY", false},
        {"this_is_not_valid_hash_value_for_ab_common", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Hash128 parsed = Hash128::Parse(c.text);
        if (c.isHex) {
            EXPECT_EQ(parsed, value) << c.text;
            EXPECT_EQ(parsed.ToString(), "0123456789abcdeffedcba9876543210") << c.text;
        } else {
            EXPECT_EQ(parsed, Hash128::Compute(std::string_view(c.text))) << c.text;
            // The hash of a text must not be all zero, or it would look like an unset Hash128.
            EXPECT_TRUE(parsed.isValid()) << c.text;
            EXPECT_EQ(parsed, Hash128::Parse(c.text))
                << "the same text always gives the same value: " << c.text;
        }
    }
    EXPECT_NE(Hash128::Parse("HASH_NONE_KEY"), Hash128::Parse("this_is_not_valid_hash_value_for_ab_common"));
}

TEST(Hash128, TextFormRoundTripsAndZeroIsInvalid) {
    Hash128 zero;
    EXPECT_FALSE(zero.isValid());
    EXPECT_EQ(zero.ToString(), std::string(32, '0'));
    // Thirty-two zeros are valid digits, so they take the hex path and give the invalid value,
    // unlike a sentinel text.
    EXPECT_EQ(Hash128::Parse(std::string(32, '0')), zero);
    EXPECT_TRUE(Hash128(0, 1).isValid());
    EXPECT_TRUE(Hash128(1, 0).isValid());

    Hash128 h = Hash128::Compute(std::string_view("abc"));
    EXPECT_EQ(Hash128::Parse(h.ToString()), h);
    // A small value in the low half ends up in the last two digits, one in the high half in the
    // 15th and 16th, which pins both the order of the halves and the leading zeros.
    EXPECT_EQ(Hash128(0, 0xff).ToString(), "000000000000000000000000000000ff");
    EXPECT_EQ(Hash128(0xff, 0).ToString(), "00000000000000ff0000000000000000");
}

TEST(Hash128, OrderingAndHashing) {
    // a and b share the high half, so the low one decides; b and c differ in it, so 1 against 2
    // settles it although 6 is more than 0.
    Hash128 a(1, 5), b(1, 6), c(2, 0);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(c < a);
    EXPECT_FALSE(a < a);
    EXPECT_NE(a, b);
    // a is listed twice and counts once, which needs equal values to hash alike.
    std::unordered_set<Hash128> set{a, b, c, a};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.count(Hash128(2, 0)));
}
