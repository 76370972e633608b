/*
 * Checks ContentDescription::Parse on text held in the tests, with no files involved. One test
 * reads a full document, one a minimal document for its defaults, and one runs a table of faulty
 * documents through the parser and looks for parts of the messages.
 */
#include "tools/globe-content/ContentDescription.h"

#include <gtest/gtest.h>

TEST(ContentDescription, ReadsEveryMember) {
    ContentDescription d;
    std::string error;
    ASSERT_TRUE(ContentDescription::Parse(R"({
        "minialVersion": "1.7.1", "compression": "none",
        "dependencies": { "countries-scene": ["countries-models", "countries-data"] },
        "categories": [ { "category": "countries", "items": ["countries-scene", "intro.mp4"] },
                        { "category": "weather" } ] })",
                                          "content.json", d, error))
        << error;
    // Compression is given as "none" in the text because "zstd" would equal the default and prove
    // nothing about reading the member.
    EXPECT_EQ(d.minialVersion, "1.7.1");
    EXPECT_EQ(d.compression, BundleCompression::None);
    // The expected order is that of the document, not alphabetical: models come before data, so a
    // parser that sorted the names would fail here.
    EXPECT_EQ(d.dependencies.at("countries-scene"),
              (std::vector<std::string>{"countries-models", "countries-data"}));
    ASSERT_EQ(d.categories.size(), 2u);
    EXPECT_EQ(d.categories[0].category, "countries");
    EXPECT_TRUE(d.categories[0].itemsListed);
    EXPECT_EQ(d.categories[0].items, (std::vector<std::string>{"countries-scene", "intro.mp4"}));
    EXPECT_EQ(d.categories[1].category, "weather");
    // A category without "items" must stay distinguishable from one that lists them, since the
    // packer fills in only the former.
    EXPECT_FALSE(d.categories[1].itemsListed);
}

TEST(ContentDescription, DefaultsToZstdAndNoCategories) {
    ContentDescription d;
    std::string error;
    ASSERT_TRUE(ContentDescription::Parse(R"({"minialVersion": "2"})", "c.json", d, error)) << error;
    EXPECT_EQ(d.compression, BundleCompression::Zstd);
    EXPECT_TRUE(d.dependencies.empty());
    EXPECT_TRUE(d.categories.empty());
}

// Each row breaks one rule in a document that otherwise gets far enough to reach that check. The
// expected text is just a fragment, so the rest of the wording can change without touching the
// table.
TEST(ContentDescription, RefusesBadDocumentsNamingTheFileAndTheFault) {
    struct Row {
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"{", "not valid JSON"},
        {"[]", "must be an object"},
        {R"({})", "\"minialVersion\" is missing"},
        {R"({"minialVersion": 171})", "dotted version"},
        {R"({"minialVersion": "1..7"})", "dotted version"},
        {R"({"minialVersion": "1.7.x"})", "dotted version"},
        {R"({"minialVersion": "1.7", "minimalVersion": "1.7"})", "unknown member \"minimalVersion\""},
        {R"({"minialVersion": "1", "compression": "gzip"})", "\"compression\""},
        {R"({"minialVersion": "1", "dependencies": ["a"]})", "\"dependencies\" must be an object"},
        {R"({"minialVersion": "1", "dependencies": {"a": "b"}})", "array of names"},
        {R"({"minialVersion": "1", "dependencies": {"a": ["b", "b"]}})", "twice"},
        {R"({"minialVersion": "1", "categories": {}})", "\"categories\" must be an array"},
        {R"({"minialVersion": "1", "categories": [{"items": []}]})",
         "\"category\" must be a non-empty string"},
        {R"({"minialVersion": "1", "categories": [{"category": "a", "item": []}]})",
         "unknown member \"item\""},
        {R"({"minialVersion": "1", "categories": [{"category": "a"}, {"category": "a"}]})", "listed twice"},
        {R"({"minialVersion": "1", "categories": [{"category": "a", "items": [""]}]})", "non-empty strings"},
    };
    for (const Row& row : rows) {
        // Fresh objects for each row keep an earlier message from satisfying a later row.
        ContentDescription d;
        std::string error;
        EXPECT_FALSE(ContentDescription::Parse(row.text, "src/content.json", d, error)) << row.text;
        // The label followed by a colon must be in the message whichever check failed.
        EXPECT_NE(error.find("src/content.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(row.expected), std::string::npos) << row.text << " -> " << error;
    }
}
