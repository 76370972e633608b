#include "platform/core/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// A parser with an option of each arity, as the programs declare them.
struct Parsed {
    bool flag = false;
    std::string text;
    std::vector<std::string> pair;
    std::vector<std::string> rest;
    std::string error;
    bool ok = false;
};

Parsed Parse(std::vector<std::string> words, CommandLine::Unknown unknown) {
    Parsed p;
    CommandLine line(unknown, "pack");
    line.Flag("--flag", "a switch", p.flag);
    line.Text("--text", "T: a value", p.text, "--text needs a name");
    line.Option("--pair", 2, "A B: two values", [&p](const std::vector<std::string>& v) {
        if (v[0] == "bad") return std::string("--pair wants good values, got 'bad'");
        p.pair = v;
        return std::string();
    });
    p.ok = line.Parse(words, p.error);
    p.rest = line.rest();
    return p;
}

TEST(CommandLine, ReadsValuesInEveryFormAndLeavesWhatItDoesNotKnow) {
    Parsed p = Parse({"SRC", "--other", "x", "--pair", "a", "--flag", "--flag", "--text=v=1", "OUT"},
                     CommandLine::Unknown::Leave);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.flag);
    // A value is whatever word follows, even one that looks like an option.
    EXPECT_EQ(p.pair, (std::vector<std::string>{"a", "--flag"}));
    EXPECT_EQ(p.text, "v=1");
    // An undeclared option takes no values: its own stay beside it, in order, for another reader.
    EXPECT_EQ(p.rest, (std::vector<std::string>{"SRC", "--other", "x", "OUT"}));

    p = Parse({"--text", "a", "--text", "b"}, CommandLine::Unknown::Leave);
    EXPECT_EQ(p.text, "b") << "the last one counts";
    // "=" joins only an option of one value; otherwise the word is not this parser's.
    p = Parse({"--flag=1", "--pair=a"}, CommandLine::Unknown::Leave);
    EXPECT_TRUE(p.ok);
    EXPECT_FALSE(p.flag);
    EXPECT_EQ(p.rest, (std::vector<std::string>{"--flag=1", "--pair=a"}));
}

TEST(CommandLine, ErrorsNameTheOption) {
    struct Row {
        std::vector<std::string> words;
        CommandLine::Unknown unknown;
        const char* error;
    } rows[] = {
        {{"--text"}, CommandLine::Unknown::Leave, "--text needs a name"},
        {{"--pair", "a"}, CommandLine::Unknown::Leave, "--pair needs a value"},
        {{"--pair", "bad", "b"}, CommandLine::Unknown::Leave, "--pair wants good values, got 'bad'"},
        {{"SRC", "--other"}, CommandLine::Unknown::Error, "pack: unknown option --other"},
        {{"--flag=1"}, CommandLine::Unknown::Error, "pack: unknown option --flag=1"},
    };
    for (const Row& r : rows) {
        Parsed p = Parse(r.words, r.unknown);
        EXPECT_FALSE(p.ok) << r.error;
        EXPECT_EQ(p.error, r.error);
    }
    // Strict about options, not about other words.
    Parsed p = Parse({"-x", "SRC", "--flag"}, CommandLine::Unknown::Error);
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.rest, (std::vector<std::string>{"-x", "SRC"}));
}

}  // namespace
