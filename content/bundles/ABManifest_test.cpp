/*
 * Checks the JSON forms of the module list and the hash list. One test reads a document with
 * missing, mistyped and unknown members, one compares the written text exactly and reads it back,
 * and one asks an empty hash list for a bundle.
 */
#include "content/bundles/ABManifest.h"

#include <gtest/gtest.h>

#include "app/Constants.h"
#include "content/bundles/ABHashManifest.h"

namespace {

TEST(ABManifestTest, ModuleListReadsEveryMember) {
    // With exceptions turned off, a syntax error yields a discarded value, which the assertion
    // below catches before anything is read.
    auto doc = nlohmann::json::parse(R"({
        "minialVersion": "1.7.1", "comment": "ignored",
        "categories": [
            { "category": "dinosaur", "items": [
                { "name": "dinosaur-scene", "size": 5000000000 },
                { "name": "dinosaur-voice-cn" },
                { "name": "bankuai.mp4", "size": "12" },
                "junk" ] },
            { "items": [] } ] })",
                                     nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    ABManifest m;
    from_json(doc, m);
    EXPECT_EQ(m.minialVersion, "1.7.1");
    ASSERT_EQ(m.categories.size(), 2u);
    EXPECT_EQ(m.categories[0].category, "dinosaur");
    // Four entries are listed, but "junk" is a string and not an object, so three remain.
    ASSERT_EQ(m.categories[0].items.size(), 3u);
    EXPECT_EQ(m.categories[0].items[0].size, 5000000000LL);
    // Missing and wrongly typed members keep their defaults.
    EXPECT_EQ(m.categories[0].items[1].size, 0);
    EXPECT_EQ(m.categories[0].items[2].size, 0);
    // A category without a key is still kept, with an empty name.
    EXPECT_EQ(m.categories[1].category, "");
}

TEST(ABManifestTest, WrittenWithMembersInDeclarationOrder) {
    ABManifest m{"1.7.1", {{"dinosaur", {{"dinosaur-scene", 5000000000LL}, {"common", 1}}}}};
    // Plain nlohmann::json would sort the members by name, and the exact text comparison would
    // fail.
    nlohmann::ordered_json j = m;
    EXPECT_EQ(j.dump(), R"({"minialVersion":"1.7.1","categories":[{"category":"dinosaur","items":)"
                        R"([{"name":"dinosaur-scene","size":5000000000},{"name":"common","size":1}]}]})");
    ABManifest back;
    from_json(nlohmann::json::parse(j.dump()), back);
    EXPECT_EQ(back.categories[0].items[1].name, "common");

    ABHashManifest hashes{{{"common", "0123456789abcdef0123456789abcdef"}}};
    nlohmann::ordered_json h = hashes;
    EXPECT_EQ(h.dump(), R"({"items":[{"name":"common","hash":"0123456789abcdef0123456789abcdef"}]})");
}

TEST(ABManifestTest, HashListWithoutTheBundleAnswersHashNone) {
    ABHashManifest none;
    EXPECT_EQ(none.GetAssetBundleHash("common"), Constants::HASH_NONE);
    // The fallback counts as a valid hash, so validity alone does not tell that a bundle was
    // found.
    EXPECT_TRUE(Constants::HASH_NONE.isValid());
    EXPECT_EQ(Constants::HASH_NONE, Hash128::Parse("HASH_NONE_KEY"));
}

}  // namespace
