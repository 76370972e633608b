/*
 * Packs a small made-up source tree inside a temporary folder and checks what reaches the disk.
 * The fixture writes the tree and keeps the paths, the packer and its progress lines; a test
 * changes the source where it needs to, runs the packer and reads the output back. Bundles are
 * opened with BundleReader, the dependency manifest with AssetBundleManifest and edition packages
 * with TrackingPackage, while the hashes are also compared with those of the xxhsum program, which
 * must be installed. Other tests pack again to compare bytes and leftovers, or feed bad input and
 * expect an error and an empty output.
 */
#include "tools/globe-content/ContentPacker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/Hash128.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/TrackingPackage.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Every file below `root` by relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    // A recursive iterator throws on a missing root, and refused packs are expected to leave no
    // output folder at all, so a missing root counts as an empty tree.
    if (!fs::exists(root)) return out;
    // Only regular files are recorded, so an empty folder does not show up in the map. Paths are
    // relative, which lets trees under different roots be compared directly.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[e.path().lexically_relative(root).generic_string()] = ReadFile(e.path());
    return out;
}

// Repeatable filler that barely compresses: the same length and seed give the same bytes, so a
// test can call it again for the expected value instead of keeping a copy.
std::string Noise(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        // A linear congruential step; the uint32_t arithmetic wraps modulo 2^32 by definition.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after very short
        // periods.
        s[i] = static_cast<char>(seed >> 24);
    }
    return s;
}

// What the real xxhsum prints for the file: the first word of "HASH  NAME".
std::string Xxhsum128(const fs::path& path) {
    // -H2 selects the 128-bit hash. Error output is dropped, so a missing program or file yields
    // an empty string, which the caller notices by its length.
    std::string command = "xxhsum -H2 '" + path.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "";
    char buffer[512] = {};
    std::string line = std::fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    ::pclose(pipe);
    // Without a space find returns npos, and substr then keeps the whole line, so empty output
    // stays empty.
    return line.substr(0, line.find(' '));
}

// Reads one asset out of a packed bundle, optionally handing back its entry as well. Failures are
// added as non-fatal ones and give "", since the ASSERT macros contain a plain return and cannot
// be used in a function that returns a value.
std::string ReadAsset(const fs::path& bundle, const std::string& asset, BundleEntry* entryOut = nullptr) {
    std::string error;
    auto reader = BundleReader::OpenFile(bundle.string(), error);
    if (!reader) {
        ADD_FAILURE() << error;
        return "";
    }
    const BundleEntry* entry = reader->Find(asset);
    if (!entry) {
        ADD_FAILURE() << bundle << " has no asset " << asset;
        return "";
    }
    // The entry is copied out because the pointer came from the reader, which is destroyed when
    // this function returns.
    if (entryOut) *entryOut = *entry;
    std::string bytes;
    EXPECT_TRUE(reader->Read(*entry, bytes, error)) << error;
    return bytes;
}

// The dependencies form a chain, countries-scene to countries-models to common, so direct and full
// lookups differ. The first category leaves out "items" to exercise matching by name prefix, while
// the second lists bundles and a plain file together.
const char* kDescription = R"({
  "minialVersion": "1.7.1",
  "dependencies": { "countries-scene": ["countries-models", "countries-data"],
                    "countries-models": ["common"] },
  "categories": [ { "category": "countries" },
                  { "category": "common", "items": ["common", "fonts", "intro.mp4"] } ] })";

// Shared set-up for the tests that need a source tree. Pack reads src and out at the time of the
// call, so a test may point them elsewhere first.
class ContentPackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        src = fs::path(temp.path) / "src";
        out = fs::path(temp.path) / "out";
        MakeSource(src);
    }

    // Takes the root as a parameter so that the refusal test can build a new tree for each of its
    // rows.
    static void MakeSource(const fs::path& root) {
        WriteFile(root / "content.json", kDescription);
        WriteFile(root / "common/ui/play.png", "\x89PNG\r\n\x1a\n" + Noise(2000, 1));
        WriteFile(root / "common/ui/strings.txt", std::string(3000, 'a'));
        WriteFile(root / "fonts/main.ttf", Noise(500, 2));
        // Holds both "scene" and "objects"; the tests expect the kind Scene, so "scene" has to win
        // over "objects".
        WriteFile(root / "countries-scene/Countries.json", R"({"scene": "Countries", "objects": []})");
        WriteFile(root / "countries-models/earth.glb", Noise(4000, 3));
        WriteFile(root / "countries-data/ConfigCountrySet.xml",
                  "<CountrySet><Country code=\"cn\"/></CountrySet>");
        WriteFile(root / "countries-voice-cn/hello.ogg", "OggS" + Noise(700, 4));
        // One plain file lies at the top of the source and the next in files/; both must end up
        // directly in the platform folder.
        WriteFile(root / "countries-map.png", Noise(900, 5));
        WriteFile(root / "files/intro.mp4", Noise(300000, 6));
        // Editor and system clutter is not content.
        WriteFile(root / ".DS_Store", "x");
        // Clutter inside a bundle folder, where the top-level file and folder around it test the
        // same rule one level up.
        WriteFile(root / "common/.gitkeep", "");
        WriteFile(root / ".cache/junk.bin", "x");
    }

    // Runs the shared packer on src. An empty `to` means the usual output folder. Progress lines
    // are appended and never cleared, so a test that looks at the first or last line should pack
    // just once.
    bool Pack(std::string& error, const std::string& platform = "Android", fs::path to = {}) {
        ContentPacker::Options options;
        options.source = src.string();
        options.output = (to.empty() ? out : to).string();
        options.platform = platform;
        options.progress = [this](const std::string& line) { progress.push_back(line); };
        return packer.Pack(options, error);
    }
    // ASSERT_TRUE returns from this helper only: the test is marked as failed, but the lines after
    // the call still run.
    void PackOrFail() {
        std::string error;
        ASSERT_TRUE(Pack(error)) << error;
    }

    TempDir temp;
    fs::path src;
    fs::path out;
    ContentPacker packer;
    std::vector<std::string> progress;
};

TEST_F(ContentPackerTest, WritesTheContentTree) {
    PackOrFail();
    const fs::path platform = out / "QKAR/Android";
    std::map<std::string, std::string> tree = Tree(out);
    std::vector<std::string> names;
    // The names are collected before the tree[...] lookups below, because operator[] adds an empty
    // entry for a missing key.
    for (const auto& [name, bytes] : tree) names.push_back(name);
    // Comparing the whole list also catches extra files. The map sorts by byte value:
    // "Android.json" comes before "Android/..." because "." (0x2E) is below "/" (0x2F), and
    // "Android/Android" before "Android/ab-manifest" because capitals sort first.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "QKAR/Android.json", "QKAR/Android/Android", "QKAR/Android/ab-manifest",
                  "QKAR/Android/common", "QKAR/Android/countries-data", "QKAR/Android/countries-map.png",
                  "QKAR/Android/countries-models", "QKAR/Android/countries-scene",
                  "QKAR/Android/countries-voice-cn", "QKAR/Android/fonts", "QKAR/Android/intro.mp4"}));

    // Plain files are served as they are.
    EXPECT_EQ(tree["QKAR/Android/intro.mp4"], ReadFile(src / "files/intro.mp4"));
    EXPECT_EQ(tree["QKAR/Android/countries-map.png"], ReadFile(src / "countries-map.png"));

    // Assets keep their bytes under their path in the folder, with the kind their extension says.
    struct AssetRow {
        const char* bundle;
        const char* asset;
        const char* source;
        BundleAssetKind kind;
        BundleCompression compression;
    };
    // The expected compression goes with the kind, not with how well the bytes shrink: main.ttf
    // and earth.glb are filled with noise and still use Zstd, while the PNG and the OGG are stored
    // as they are.
    const AssetRow assets[] = {
        {"common", "ui/play.png", "common/ui/play.png", BundleAssetKind::Texture, BundleCompression::None},
        {"common", "ui/strings.txt", "common/ui/strings.txt", BundleAssetKind::Text, BundleCompression::Zstd},
        {"fonts", "main.ttf", "fonts/main.ttf", BundleAssetKind::Font, BundleCompression::Zstd},
        {"countries-scene", "Countries.json", "countries-scene/Countries.json", BundleAssetKind::Scene,
         BundleCompression::Zstd},
        {"countries-models", "earth.glb", "countries-models/earth.glb", BundleAssetKind::Mesh,
         BundleCompression::Zstd},
        {"countries-voice-cn", "hello.ogg", "countries-voice-cn/hello.ogg", BundleAssetKind::Audio,
         BundleCompression::None},
    };
    for (const AssetRow& row : assets) {
        // Declared inside the loop, so a row whose asset cannot be read does not inherit the entry
        // of the row before.
        BundleEntry entry;
        EXPECT_EQ(ReadAsset(platform / row.bundle, row.asset, &entry), ReadFile(src / row.source))
            << row.asset;
        EXPECT_EQ(entry.kind, row.kind) << row.asset;
        EXPECT_EQ(entry.compression, row.compression) << row.asset;
    }
    std::string error;
    auto common = BundleReader::OpenFile((platform / "common").string(), error);
    ASSERT_TRUE(common) << error;
    EXPECT_EQ(common->bundleName(), "common");
    // ui/play.png and ui/strings.txt make 2; packing .gitkeep would make it 3.
    EXPECT_EQ(common->entries().size(), 2u) << "dot files are not assets";
}

TEST_F(ContentPackerTest, ModuleListGivesCategoriesWithPackedSizes) {
    PackOrFail();
    const fs::path platform = out / "QKAR/Android";
    BundleEntry entry;
    // With exceptions turned off, bad or empty text parses to a discarded value, which is not an
    // object, so the check below stops the test instead of an exception.
    auto doc = json::parse(ReadAsset(platform / "ab-manifest", "manifest", &entry), nullptr, false);
    EXPECT_EQ(entry.kind, BundleAssetKind::Text);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["minialVersion"], "1.7.1");
    // Must be fatal, since the lines below index categories 0 and 1.
    ASSERT_EQ(doc["categories"].size(), 2u);

    // Returns the item names of category i in listed order and, on the way, compares each listed
    // size with the real file. Calling it is therefore what checks the sizes.
    auto itemsOf = [&](size_t i) {
        std::vector<std::string> names;
        for (const auto& item : doc["categories"][i]["items"]) {
            std::string name = item["name"];
            names.push_back(name);
            EXPECT_EQ(item["size"].get<uint64_t>(), fs::file_size(platform / name)) << name;
        }
        return names;
    };
    EXPECT_EQ(doc["categories"][0]["category"], "countries");
    // A category without items takes every name that begins with its key.
    EXPECT_EQ(itemsOf(0), (std::vector<std::string>{"countries-data", "countries-map.png", "countries-models",
                                                    "countries-scene", "countries-voice-cn"}));
    EXPECT_EQ(doc["categories"][1]["category"], "common");
    EXPECT_EQ(itemsOf(1), (std::vector<std::string>{"common", "fonts", "intro.mp4"}));
}

TEST_F(ContentPackerTest, PlatformManifestListsBundlesWithDependenciesAndHashes) {
    PackOrFail();
    const fs::path platform = out / "QKAR/Android";
    BundleEntry entry;
    std::string text = ReadAsset(platform / "Android", AssetBundleManifest::kAssetName, &entry);
    EXPECT_EQ(entry.kind, BundleAssetKind::Manifest);
    std::string error;
    auto manifest = AssetBundleManifest::FromJson(text, error);
    ASSERT_TRUE(manifest) << error;

    // Plain files are absent, and so is "Android": that bundle carries this list with its hashes,
    // and so cannot contain the hash of its own final bytes.
    EXPECT_EQ(manifest->GetAllAssetBundles(),
              (std::vector<std::string>{"ab-manifest", "common", "countries-data", "countries-models",
                                        "countries-scene", "countries-voice-cn", "fonts"}));
    EXPECT_EQ(manifest->GetDirectDependencies("countries-scene"),
              (std::vector<std::string>{"countries-models", "countries-data"}));
    // The expected order is breadth first: both direct dependencies come first, then common, which
    // is reached through countries-models. Going depth first would put common before
    // countries-data.
    EXPECT_EQ(manifest->GetAllDependencies("countries-scene"),
              (std::vector<std::string>{"countries-models", "countries-data", "common"}));
    EXPECT_TRUE(manifest->GetDirectDependencies("fonts").empty());
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        Hash128 hash;
        // Hashes the finished file on disk, so a hash taken before the last byte was written would
        // not match.
        ASSERT_TRUE(Hash128::ComputeFile((platform / name).string(), hash, error)) << error;
        EXPECT_EQ(manifest->GetAssetBundleHash(name), hash) << name;
    }
}

// The manifest test computes its hashes with the project's own Hash128, so a mistake there would
// cancel out; this test uses an outside program for comparison.
TEST_F(ContentPackerTest, HashListAgreesWithXxhsum) {
    PackOrFail();
    const fs::path qkar = out / "QKAR";
    auto doc = json::parse(ReadFile(qkar / "Android.json"), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    std::vector<std::string> listed;
    for (const auto& item : doc["items"]) {
        std::string name = item["name"];
        listed.push_back(name);
        std::string expected = Xxhsum128(qkar / "Android" / name);
        // 128 bits are 32 hex digits. Any other length means the program gave no hash, and
        // stopping here tells that apart from a wrong hash.
        ASSERT_EQ(expected.size(), 32u) << "xxhsum (Debian package xxhash) did not run for " << name;
        EXPECT_EQ(item["hash"], expected) << name;
    }
    // Every bundle file and nothing else, in name order.
    EXPECT_EQ(listed, (std::vector<std::string>{"Android", "ab-manifest", "common", "countries-data",
                                                "countries-models", "countries-scene", "countries-voice-cn",
                                                "fonts"}));
    // Without this check the loop below would pass on an empty list.
    ASSERT_EQ(packer.bundles().size(), listed.size());
    // Hashing through item.path also proves that the reported path leads to the file in its final
    // place, not to a staging folder that is gone.
    for (const ContentPacker::Item& item : packer.bundles())
        EXPECT_EQ(item.hash, Xxhsum128(item.path)) << item.name;
}

TEST_F(ContentPackerTest, SameSourceGivesTheSameBytes) {
    PackOrFail();
    auto first = Tree(out);
    std::string error;
    fs::path other = fs::path(temp.path) / "other";
    // The first comparison packs into a new folder, the second over the existing output, so
    // neither the output path nor an earlier pack may influence the bytes.
    ASSERT_TRUE(Pack(error, "Android", other)) << error;
    EXPECT_EQ(Tree(other), first);
    ASSERT_TRUE(Pack(error)) << error;
    EXPECT_EQ(Tree(out), first);
    // Nothing of the staging is left beside the tree.
    std::vector<std::string> top;
    // This listing includes folders, which Tree leaves out, so even an empty staging folder would
    // be found. The order of directory_iterator is unspecified, hence the sort.
    for (const auto& e : fs::directory_iterator(out / "QKAR")) top.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"Android", "Android.json"}));
}

TEST_F(ContentPackerTest, ReportsProgressPerBundleAndFile) {
    PackOrFail();
    // Seven source bundles plus the module list and the platform manifest bundle.
    ASSERT_FALSE(progress.empty());
    // The 8 is made up of six bundle folders, ab-manifest and the platform manifest bundle. rfind
    // with position 0 can match only at the start, so it tests for a prefix and leaves the rest of
    // the line open.
    EXPECT_EQ(progress.front().rfind("bundle 1 of 8: common", 0), 0u) << progress.front();
    // The platform manifest bundle has to come last because it holds the hashes of all the others,
    // ab-manifest included.
    EXPECT_EQ(progress.back().rfind("bundle 8 of 8: Android", 0), 0u) << progress.back();
    EXPECT_NE(std::find(progress.begin(), progress.end(), "file 2 of 2: intro.mp4, 300000 bytes"),
              progress.end());
    EXPECT_EQ(packer.files().size(), 2u);
    uint64_t total = 0;
    for (const auto& [name, bytes] : Tree(out / "QKAR/Android")) total += bytes.size();
    // Android.json lies beside the platform folder, so its bytes are not part of the total.
    EXPECT_EQ(packer.totalBytes(), total);
}

TEST_F(ContentPackerTest, RepackReplacesOnlyThePlatformFolder) {
    PackOrFail();
    std::string error;
    ASSERT_TRUE(Pack(error, "iOS")) << error;
    // Written by hand into the output, to stand for a package that this source knows nothing
    // about.
    WriteFile(out / "QKAR/Data/globe1.k", "package");
    fs::remove_all(src / "countries-voice-cn");

    // Only Android is packed again after the bundle was removed, so iOS must still show the old
    // state in its folder and in its hash list.
    ASSERT_TRUE(Pack(error)) << error;
    EXPECT_FALSE(fs::exists(out / "QKAR/Android/countries-voice-cn"))
        << "a bundle gone from the source is gone";
    EXPECT_TRUE(fs::exists(out / "QKAR/iOS/countries-voice-cn")) << "another platform is left alone";
    EXPECT_EQ(ReadFile(out / "QKAR/Data/globe1.k"), "package");
    EXPECT_EQ(ReadFile(out / "QKAR/Android.json").find("countries-voice-cn"), std::string::npos);
    EXPECT_NE(ReadFile(out / "QKAR/iOS.json").find("countries-voice-cn"), std::string::npos);
}

// Each row spoils one thing in an otherwise good source or platform name, and must fail with a
// message that contains `expected`. `what` only labels a failing row.
TEST_F(ContentPackerTest, RefusesWhatWouldLeaveOrMisplaceTheOutput) {
    struct Row {
        const char* what;
        std::string platform;
        // Applied to the source after it is built; left null where the platform name alone is the
        // error.
        std::function<void(const fs::path&)> change;
        const char* expected;
    };
    // Builds a change that replaces content.json. The closure stores just the pointer, which stays
    // valid because the callers pass string literals.
    auto describe = [](const char* text) {
        return [text](const fs::path& root) { WriteFile(root / "content.json", text); };
    };
    // Some rows also fix the order of checks: the edition with broken placement data has no
    // app.xml either, yet the error must be about app.json, so that file is examined first.
    const std::vector<Row> rows = {
        {"platform climbing out", "../evil", nullptr, "not a usable platform name"},
        {"platform with a slash", "a/b", nullptr, "not a usable platform name"},
        {"platform ..", "..", nullptr, "not a usable platform name"},
        {"empty platform", "", nullptr, "not a usable platform name"},
        {"platform on the data folder", "Data", nullptr, "not a usable platform name"},
        {"bundle with a dot", "Android", [](const fs::path& r) { WriteFile(r / "maps.hd/a.txt", "a"); },
         "has no \".\""},
        {"plain file without extension", "Android", [](const fs::path& r) { WriteFile(r / "README", "a"); },
         "needs an extension"},
        {"names equal ignoring case", "Android",
         [](const fs::path& r) { WriteFile(r / "Common/a.txt", "a"); }, "already taken"},
        {"plain file equal to a bundle", "Android",
         [](const fs::path& r) { WriteFile(r / "files/Countries-map.PNG", "a"); }, "already taken"},
        {"module list name", "Android", [](const fs::path& r) { WriteFile(r / "ab-manifest/a.txt", "a"); },
         "already taken"},
        {"platform manifest name", "Android", [](const fs::path& r) { WriteFile(r / "android/a.txt", "a"); },
         "already taken"},
        {"folder in files", "Android", [](const fs::path& r) { WriteFile(r / "files/sub/a.mp4", "a"); },
         "only plain files"},
        {"dependency climbing out", "Android",
         describe(R"({"minialVersion": "1", "dependencies": {"countries-scene": ["../evil"]}})"),
         "\"../evil\", which is not a bundle folder"},
        {"dependency on itself", "Android",
         describe(R"({"minialVersion": "1", "dependencies": {"fonts": ["fonts"]}})"), "depends on itself"},
        {"dependency on a plain file", "Android",
         describe(R"({"minialVersion": "1", "dependencies": {"fonts": ["intro.mp4"]}})"),
         "not a bundle folder"},
        {"dependencies of an unknown bundle", "Android",
         describe(R"({"minialVersion": "1", "dependencies": {"nothing": ["fonts"]}})"), "\"nothing\""},
        {"unknown category item", "Android",
         describe(R"({"minialVersion": "1", "categories": [{"category": "a", "items": ["../../x"]}]})"),
         "neither a bundle folder nor a plain file"},
        {"no description", "Android", [](const fs::path& r) { fs::remove(r / "content.json"); }, "missing"},
        {"edition without its dataset", "Android",
         [](const fs::path& r) { WriteFile(r / "Data/M1/app.json", R"({"items": []})"); },
         "app.xml: missing"},
        {"edition with broken placement data", "Android",
         [](const fs::path& r) { WriteFile(r / "Data/M1/app.json", R"({"items": {}})"); },
         "Data/M1/app.json: no \"items\" array"},
        {"file in the data folder", "Android", [](const fs::path& r) { WriteFile(r / "Data/M1.k", "k"); },
         "one folder per edition code"},
        {"bundle on the data folder", "Android", [](const fs::path& r) { WriteFile(r / "data/a.txt", "a"); },
         "already taken"},
        {"broken description", "Android", describe("{"), "not valid JSON"},
    };
    for (const Row& row : rows) {
        // A new folder for each row keeps one row's change from reaching the next. The members src
        // and out are redirected because Pack reads them.
        TempDir scratch;
        src = fs::path(scratch.path) / "src";
        // The extra "deep" level keeps a path that climbs out of the output inside the scratch
        // folder, where the checks below can see it.
        out = fs::path(scratch.path) / "deep/out";
        MakeSource(src);
        // Calling an empty std::function throws, so rows without a change skip it.
        if (row.change) row.change(src);
        std::string error;
        EXPECT_FALSE(Pack(error, row.platform)) << row.what;
        EXPECT_NE(error.find(row.expected), std::string::npos) << row.what << ": " << error;
        // Nothing was written, inside the output or beside it.
        EXPECT_TRUE(Tree(out).empty()) << row.what;
        EXPECT_FALSE(fs::exists(fs::path(scratch.path) / "deep/evil")) << row.what;
        // From out/QKAR, "../evil" leads here. Tree would miss an empty folder of that name, so
        // its existence is checked separately.
        EXPECT_FALSE(fs::exists(fs::path(scratch.path) / "deep/out/evil")) << row.what;
    }
}

TEST_F(ContentPackerTest, PacksEachEditionIntoItsTrackingDataPackage) {
    // Hides the json alias inside this test; here it is the plain text that must come back byte
    // for byte.
    const std::string json = R"({"items": []})";
    WriteFile(src / "Data/M7001AR/app.json", json);
    WriteFile(src / "Data/M7001AR/app.xml", "<TrackingDataset/>");
    WriteFile(src / "Data/M7001AR/app.dat", Noise(3000, 7));
    WriteFile(out / "QKAR/Data/OLD.k", "an edition packed earlier");
    PackOrFail();

    const fs::path package = out / "QKAR/Data/M7001AR.k";
    TrackingPackage::Sections back;
    std::string error;
    // Decode gets only the bytes of the file, so the package has to be readable without the
    // edition code being passed in.
    ASSERT_TRUE(TrackingPackage::Decode(ReadFile(package), back, error)) << error;
    EXPECT_EQ(back.json, json);
    EXPECT_EQ(back.xml, "<TrackingDataset/>");
    EXPECT_EQ(back.dat, Noise(3000, 7));
    ASSERT_EQ(packer.packages().size(), 1u);
    EXPECT_EQ(packer.packages()[0].name, "M7001AR.k");
    EXPECT_EQ(packer.packages()[0].size, fs::file_size(package));
    EXPECT_EQ(ReadFile(out / "QKAR/Data/OLD.k"), "an edition packed earlier");

    // Not a bundle: nothing of it in the platform folder or the hash list.
    EXPECT_FALSE(fs::exists(out / "QKAR/Android/Data"));
    // The search is case-sensitive, so the bundle "countries-data" does not match, and a hex hash
    // cannot spell "Data".
    EXPECT_EQ(ReadFile(out / "QKAR/Android.json").find("Data"), std::string::npos);

    // Its keys come from the code, so packing again gives the same bytes.
    const std::string first = ReadFile(package);
    PackOrFail();
    EXPECT_EQ(ReadFile(package), first);
}

// An output folder in the source would itself look like a bundle to the next pack. The last check
// shows that the refusal comes before any folder is created.
TEST_F(ContentPackerTest, RefusesAnOutputInsideTheSource) {
    std::string error;
    EXPECT_FALSE(Pack(error, "Android", src / "out"));
    EXPECT_NE(error.find("inside the source tree"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(src / "out"));
}

TEST(ContentPackerNames, SafeNamesStayOnePathPart) {
    for (const char* good : {"common", "intro.mp4", "weather-resouces", "Android", "a b"})
        EXPECT_TRUE(ContentPacker::IsSafeName(good)) << good;
    // "\x7f" (DEL) is listed because it lies above the printable range, so a test for characters
    // below 0x20 would let it through.
    for (const char* bad : {"", ".", "..", "a/b", "/abs", "a\\b", "a\nb", "tab\there", "\x7f"})
        EXPECT_FALSE(ContentPacker::IsSafeName(bad)) << bad;
    // The length is given explicitly: built from the bare literal, the view would end at the NUL
    // and hold just "a", an acceptable name.
    EXPECT_FALSE(ContentPacker::IsSafeName(std::string_view("a\0b", 3)));
}

}  // namespace
