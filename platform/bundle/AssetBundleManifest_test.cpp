/*
 * Checks the manifest first on its own, with a small dependency graph built in memory, and then as
 * an asset inside a real bundle file. The plain tests cover the walk order, variants, replacement,
 * the JSON round trip and the error for each kind of bad document. The fixture test writes a
 * content bundle, lists its file hash in a manifest, packs that into a second bundle and reads it
 * back through AssetBundle.
 */
#include "platform/bundle/AssetBundleManifest.h"

#include <gtest/gtest.h>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "testing/EngineFixture.h"

namespace {

using Names = std::vector<std::string>;

// The hash is computed from the name, so a test can work out the expected value again without a
// table.
AssetBundleManifest::BundleInfo Info(const std::string& name, Names deps, const std::string& variant = "") {
    return {name, variant, Hash128::Compute(std::string_view(name)), std::move(deps)};
}

// countries-scene -> countries-models -> common <- countries-data; a cycle x <-> y.
AssetBundleManifest Sample() {
    AssetBundleManifest m;
    m.SetBundle(Info("countries-scene", {"countries-models", "countries-data"}));
    m.SetBundle(Info("countries-models", {"common"}));
    m.SetBundle(Info("countries-data", {"common", "fonts"}));
    m.SetBundle(Info("common", {}));
    m.SetBundle(Info("fonts", {}));
    m.SetBundle(Info("maps.hd", {"common"}, "hd"));
    m.SetBundle(Info("maps.sd", {"common"}, "sd"));
    m.SetBundle(Info("x", {"y"}));
    m.SetBundle(Info("y", {"x", "common"}));
    return m;
}

}  // namespace

TEST(AssetBundleManifest, DependenciesAreTransitiveAndListedOnce) {
    AssetBundleManifest m = Sample();
    EXPECT_EQ(m.GetDirectDependencies("countries-scene"), (Names{"countries-models", "countries-data"}));
    // Both direct dependencies come first, then "common" through countries-models, then "fonts"
    // through countries-data, where "common" is met again and skipped.
    EXPECT_EQ(m.GetAllDependencies("countries-scene"),
              (Names{"countries-models", "countries-data", "common", "fonts"}));
    EXPECT_EQ(m.GetAllDependencies("common"), Names{});
    // y is listed first; its dependency x is the start and is skipped, which leaves "common".
    EXPECT_EQ(m.GetAllDependencies("x"), (Names{"y", "common"}))
        << "a cycle ends, and never lists the bundle itself";
    EXPECT_EQ(m.GetAllDependencies("unknown"), Names{});
    EXPECT_EQ(m.GetDirectDependencies("unknown"), Names{});
}

TEST(AssetBundleManifest, BundlesVariantsAndHashes) {
    AssetBundleManifest m = Sample();
    EXPECT_EQ(m.GetAllAssetBundles().size(), 9u);
    EXPECT_EQ(m.GetAllAssetBundles().front(), "countries-scene");
    EXPECT_EQ(m.GetAllAssetBundlesWithVariant(), (Names{"maps.hd", "maps.sd"}));
    EXPECT_EQ(m.GetAssetBundleHash("common"), Hash128::Compute(std::string_view("common")));
    // An unknown bundle answers a default hash, which has to be recognisable as not valid.
    EXPECT_FALSE(m.GetAssetBundleHash("unknown").isValid());

    // This replaces the computed hash with a fixed one; the count of 9 below shows that no second
    // record was added.
    m.SetBundle({"common", "", Hash128(1, 2), {}});
    EXPECT_EQ(m.GetAssetBundleHash("common"), Hash128(1, 2));
    EXPECT_EQ(m.GetAllAssetBundles().size(), 9u) << "setting a listed bundle replaces it";
}

TEST(AssetBundleManifest, JsonRoundTrip) {
    AssetBundleManifest m = Sample();
    std::string error;
    auto back = AssetBundleManifest::FromJson(m.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->GetAllAssetBundles(), m.GetAllAssetBundles());
    EXPECT_EQ(back->GetAllAssetBundlesWithVariant(), m.GetAllAssetBundlesWithVariant());
    for (const std::string& name : m.GetAllAssetBundles()) {
        EXPECT_EQ(back->GetAssetBundleHash(name), m.GetAssetBundleHash(name)) << name;
        EXPECT_EQ(back->GetDirectDependencies(name), m.GetDirectDependencies(name)) << name;
    }
    // Comparing the whole text also covers the order of bundles and dependencies.
    EXPECT_EQ(back->ToJson(), m.ToJson());
}

TEST(AssetBundleManifest, FromJsonRejectsBadDocuments) {
    const std::string hash(32, 'a');
    // Wraps a bundle list in a correct header, so that the case fails on the list and not on
    // format or version.
    auto doc = [&](const std::string& bundles) {
        return R"({"format":"globe-bundle-manifest","version":1,"bundles":)" + bundles + "}";
    };
    // The rows follow the order of the checks in FromJson. Each text passes the earlier checks and
    // breaks a later one, so the message shows which check stopped it. In the first "bundles" row
    // the bad hash "x" goes unreported because the missing name is found first.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "not a \"globe-bundle-manifest\" document"},
        {R"({"format":[],"version":1,"bundles":[]})", "not a \"globe-bundle-manifest\" document"},
        {R"({"format":"globe-bundle-manifest","version":2,"bundles":[]})", "unsupported version"},
        {R"({"format":"globe-bundle-manifest","version":1})", "no \"bundles\" list"},
        {doc(R"([{"hash":"x"}])"), "bundle 0 has no name"},
        {doc(R"([{"name":"a"}])"), "bundle 'a' has no hash"},
        {doc(R"([{"name":"a","hash":"HASH_NONE_KEY"}])"), "not 32 hex digits"},
        {doc(R"([{"name":"a","hash":")" + hash + R"("},{"name":"a","hash":")" + hash + R"("}])"),
         "listed twice"},
        {doc(R"([{"name":"a","hash":")" + hash + R"(","dependencies":["b"]}])"),
         "depends on 'b', which is not listed"},
        {doc(R"([{"name":"a","hash":")" + hash + R"(","dependencies":["a"]}])"), "depends on itself"},
        {doc(R"([{"name":"a","hash":")" + hash + R"(","dependencies":"b"}])"), "must be a list"},
        {doc(R"([{"name":"a","hash":")" + hash + R"(","dependencies":[3]}])"), "not a bundle name"},
        {doc(R"([{"name":"maps","hash":")" + hash + R"(","variant":"hd"}])"), "does not end in '.hd'"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying the search below.
        std::string error;
        EXPECT_FALSE(AssetBundleManifest::FromJson(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    // Capital hex digits are accepted, but the hash prints in lower case: 32 times 'F' comes back
    // as 32 times 'f'.
    auto ok = AssetBundleManifest::FromJson(doc(R"([{"name":"a","hash":")" + std::string(32, 'F') + R"("}])"),
                                            error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->GetAssetBundleHash("a").ToString(), std::string(32, 'f'));
    EXPECT_TRUE(ok->GetDirectDependencies("a").empty());
}

class AssetBundleManifestBundle : public EngineFixture {};

TEST_F(AssetBundleManifestBundle, LoadsFromThePlatformManifestBundle) {
    TempDir out;
    std::string error;
    // A content bundle, hashed the way the server lists it.
    BundleWriter common("common");
    common.AddAsset("a.txt", BundleAssetKind::Text, "shared");
    ASSERT_TRUE(common.Write(out.path + "/common", error)) << error;
    Hash128 commonHash;
    // The hash covers the written file, so it can be taken only after Write has succeeded.
    ASSERT_TRUE(Hash128::ComputeFile(out.path + "/common", commonHash, error)) << error;

    AssetBundleManifest m;
    m.SetBundle({"common", "", commonHash, {}});
    // No such bundle file exists in this test; the manifest needs just the record, so any hash
    // will do.
    m.SetBundle({"countries-scene", "", Hash128(7, 7), {"common"}});
    BundleWriter platform("Android");
    platform.AddAsset(AssetBundleManifest::kAssetName, BundleAssetKind::Manifest, m.ToJson(),
                      BundleCompression::Zstd);
    ASSERT_TRUE(platform.Write(out.path + "/Android", error)) << error;

    auto bundle = AssetBundle::LoadFromFile(out.path + "/Android", 0, &error);
    ASSERT_TRUE(bundle) << error;
    // The manifest's kKind is Any, so the entry is decoded as its own kind and the cast to the
    // manifest type succeeds.
    auto manifest = bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAssetBundleHash("common"), commonHash);
    EXPECT_EQ(manifest->GetAssetBundleHash("common").ToString(), commonHash.ToString());
    EXPECT_EQ(manifest->GetAllDependencies("countries-scene"), Names{"common"});
    // The second load has to answer the same object, not a newly parsed copy.
    EXPECT_EQ(bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest"), manifest);
    // Asking for kind Text gives the raw JSON of the same entry. The bundle keeps it apart from
    // the parsed manifest, as loaded assets are stored by entry and kind.
    auto text = bundle->LoadAsset<TextAsset>("AssetBundleManifest");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, m.ToJson());
}
