/*
 * Drives the cache against a real folder under the fixture's data directory and checks both sides
 * of each change: what lookups answer from memory and what text the index file holds. A test
 * plants an index or lets the cache create one, calls Init() to load it, changes records and often
 * calls Init() again, which stands in for a restart because it reads the file anew. A planted file
 * therefore has to be written before the Init() that should see it. Several tests compare the
 * exact index text, so a change in member order or spacing fails here.
 */
#include "content/cache/ABCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testing/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, so exact comparisons also hold where text mode
// translates line ends. A file that cannot be opened reads as "", so a test expecting empty text
// must check that the file exists first, as the damaged-index loop does.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folders first, so a test can plant an index before any Init() has made the
// cache folder. An existing file is replaced, and the stream closes on return, so the cache sees
// the whole text.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The trailing "/" matters: kBase + "fonts" has the file name "fonts", while kBase alone is a key
// with an empty file name, which the unsafe-name test relies on.
const std::string kBase = "http://127.0.0.1:9/QKAR/Android/";

// The paths are spelled out here instead of being asked from ABCache, so a changed folder or index
// name fails a test rather than moving both sides of the comparison.
class ABCacheTest : public EngineFixture {
protected:
    std::string Folder() const { return dataDir + "/AssetBundles"; }
    std::string Index() const { return Folder() + "/mainfest.json"; }
};

TEST_F(ABCacheTest, FirstStartCreatesTheFolderAndAnEmptyIndex) {
    ASSERT_FALSE(fs::exists(Folder()));
    ABCache::Init();
    EXPECT_EQ(ABCache::SAVE_DIR(), Folder());
    EXPECT_EQ(ABCache::GetMainfestFilePath(), Index());
    EXPECT_TRUE(fs::is_directory(Folder()));
    // An empty cache has to write the "files" array, although the parser would also take "{}" as
    // an empty index.
    EXPECT_EQ(ReadText(Index()), R"({"files":[]})");
    EXPECT_TRUE(ABCache::cacheDict().empty());
    // Only the index: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

TEST_F(ABCacheTest, IndexTextIsCompactWithMembersInOrder) {
    ABCache::Init();
    Hash128 common = Hash128::Compute("common bytes");
    Hash128 fonts = Hash128::Compute("fonts bytes");
    ASSERT_TRUE(ABCache::AddOrSetAssetBundle(kBase + "common", common, AssetBundleState::Done));
    ASSERT_TRUE(ABCache::AddOrSetAssetBundle(kBase + "fonts", fonts, AssetBundleState::BreakPoint));
    // Updating keeps the record's place.
    ASSERT_TRUE(ABCache::AddOrSetAssetBundle(kBase + "common", common, AssetBundleState::Init));

    // "common" went in first as Done and was then set to Init, so it stays ahead of "fonts" and
    // its state reads 3, while BreakPoint is written as 1. These numbers are the stored format:
    // renumbering the enum would change the meaning of existing indexes.
    std::string expected = R"({"files":[{"key":")" + kBase + R"(common","fileName":")" + Folder() +
                           R"(/common","hash":")" + common.ToString() + R"(","state":3},{"key":")" + kBase +
                           R"(fonts","fileName":")" + Folder() + R"(/fonts","hash":")" + fonts.ToString() +
                           R"(","state":1}]})";
    EXPECT_EQ(ReadText(Index()), expected);

    // Init reads the same records back from the file.
    ABCache::Init();
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "common"), AssetBundleState::Init);
    EXPECT_EQ(ABCache::GetAssetBundleHash(kBase + "fonts"), fonts);
    EXPECT_EQ(ABCache::GetSavedAssetBundle(kBase + "fonts"), Folder() + "/fonts");
}

TEST_F(ABCacheTest, LookupsOfUnknownKeysAnswerEmpty) {
    ABCache::Init();
    ABCache::AddOrSetAssetBundle(kBase + "common", Hash128::Compute("x"), AssetBundleState::Done);
    // Keys match as text exactly.
    for (const std::string& key : {kBase + "Common", kBase + "common/", std::string("common")}) {
        // None, the all-zero hash and "" together mean "no record". The three keys differ from the
        // stored one by case, by a trailing "/" and by the lacking base address, so a lookup that
        // normalised keys or matched on the last part would fail here.
        EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::None) << key;
        EXPECT_EQ(ABCache::GetAssetBundleHash(key), Hash128()) << key;
        EXPECT_EQ(ABCache::GetSavedAssetBundle(key), "") << key;
    }
}

TEST_F(ABCacheTest, DuplicateKeysInTheIndexTheLaterWins) {
    Hash128 first = Hash128::Compute("first");
    Hash128 second = Hash128::Compute("second");
    // Two records for "common" surround one for "fonts". Loading gives two records, with "common"
    // still at position 0 but carrying the hash and state 2 of the third entry: the later record
    // overwrites in place instead of being appended.
    WriteText(Index(), R"({"files":[{"key":")" + kBase + R"(common","fileName":"x","hash":")" +
                           first.ToString() + R"(","state":1},{"key":")" + kBase +
                           R"(fonts","fileName":"y","hash":"","state":2},)" + R"({"key":")" + kBase +
                           R"(common","fileName":"z","hash":")" + second.ToString() + R"(","state":2}]})");
    ABCache::Init();
    ASSERT_EQ(ABCache::cacheDict().size(), 2u);
    EXPECT_EQ(ABCache::cacheDict()[0].key, kBase + "common");
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "common"), AssetBundleState::Done);
    EXPECT_EQ(ABCache::GetAssetBundleHash(kBase + "common"), second);
    // Whatever the index said, a record's file is its key's file in the cache folder.
    EXPECT_EQ(ABCache::GetSavedAssetBundle(kBase + "common"), Folder() + "/common");
}

TEST_F(ABCacheTest, AnIndexThatCannotBeParsedIsMovedAsideAndTheCacheStartsEmpty) {
    // The first three texts are broken JSON. The last three parse but have the wrong shape (an
    // array, a number as "files", a bare string), and they must be treated just like broken
    // syntax.
    const std::vector<std::string> damaged = {"",      "{\"files\":[",   "not json",
                                              "[1,2]", R"({"files":3})", "\"text\""};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        // Emptying the folder also removes the ".corrupt" file of the previous round. Without this
        // the second text would be kept as ".corrupt.1" and the checks below would read the wrong
        // file.
        fs::remove_all(Folder());
        WriteText(Index(), text);
        ABCache::Init();
        EXPECT_TRUE(ABCache::cacheDict().empty());
        EXPECT_EQ(ReadText(Index()), R"({"files":[]})");
        ASSERT_TRUE(fs::exists(Index() + ".corrupt"));
        EXPECT_EQ(ReadText(Index() + ".corrupt"), text);
    }
    // A second damaged index does not replace the first one kept.
    WriteText(Index(), "again");
    ABCache::Init();
    // The file kept here comes from the loop's last round. Its name is taken, so the new one moves
    // on to the suffix ".1".
    EXPECT_EQ(ReadText(Index() + ".corrupt"), "\"text\"");
    EXPECT_EQ(ReadText(Index() + ".corrupt.1"), "again");
}

TEST_F(ABCacheTest, AnIndexThatCannotBeReadIsMovedAside) {
    fs::create_directories(Index());  // a folder where the file should be
    ABCache::Init();
    // Moving the folder aside frees the index name, so the empty index can then be written as an
    // ordinary file.
    EXPECT_TRUE(fs::is_directory(Index() + ".corrupt"));
    EXPECT_EQ(ReadText(Index()), R"({"files":[]})");
}

TEST_F(ABCacheTest, UnsafeFileNamesGetNoPathAndNoRecord) {
    ABCache::Init();
    const std::vector<std::string> keys = {
        "",
        kBase,  // nothing after the last "/"
        kBase + "..",
        kBase + ".",
        "..",
        kBase + "..\\..\\etc\\passwd",
        kBase + "C:evil",
        kBase + "mainfest.json",
        kBase + "mainfest.json.tmp",
        kBase + "common.abtmp",
        kBase + std::string("nul\0byte", 8),
        kBase + "line\nbreak",
        // Addresses a server or the HTTP client would normalise onto another path.
        kBase + "../Android/fonts",
        kBase + "%2e%2e/Android/fonts",
        kBase + "%2E%2E%2FAndroid%2Ffonts",
        kBase + "%252e%252e/fonts",
        kBase + "./fonts",
        kBase + "/files/QKAR/Android/fonts",
        kBase + "http://127.0.0.1:9/QKAR/Android/fonts",
        kBase + "pwn\\..\\fonts",
        kBase + "fonts?v=2",
        kBase + "fonts#top",
        "http://127.0.0.1:9",
    };
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ABCache::GetAssetBundleLocalPath(key), "");
        EXPECT_FALSE(ABCache::AddOrSetAssetBundle(key, Hash128::Compute("x"), AssetBundleState::Done));
        EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::None);
    }
    EXPECT_EQ(ReadText(Index()), R"({"files":[]})");
    // Two keys that must pass: a dot inside a name is allowed, and a folder in the address does
    // not show in the file name. "pwn/fonts" gets the plain "fonts", which also proves that the
    // refused keys ending in "fonts" did not claim that name.
    EXPECT_EQ(ABCache::GetAssetBundleLocalPath(kBase + "bankuai.mp4"), Folder() + "/bankuai.mp4");
    EXPECT_EQ(ABCache::GetAssetBundleLocalPath(kBase + "pwn/fonts"), Folder() + "/fonts");
}

// The first key to ask for a name has it; a later key ending in the same name gets one of its own,
// and both keep theirs across a restart.
TEST_F(ABCacheTest, KeysEndingInTheSameNameGetFilesOfTheirOwn) {
    ABCache::Init();
    const std::vector<std::string> keys = {kBase + "fonts", kBase + "pwn/fonts",
                                           "http://127.0.0.1:10/QKAR/Android/fonts"};
    std::vector<std::string> paths;
    for (const std::string& key : keys) paths.push_back(ABCache::GetAssetBundleLocalPath(key));
    // Asking for a path is enough to claim the name; no record exists yet at this point.
    EXPECT_EQ(paths[0], Folder() + "/fonts");
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(fs::path(paths[i]).parent_path(), Folder());
        for (size_t j = 0; j < i; ++j) EXPECT_NE(paths[i], paths[j]);
        EXPECT_EQ(ABCache::GetAssetBundleLocalPath(keys[i]), paths[i]) << "asked again";
    }
    // Recorded in another order than they were named.
    for (size_t i = keys.size(); i-- > 0;)
        ASSERT_TRUE(ABCache::AddOrSetAssetBundle(keys[i], Hash128::Compute(keys[i]), AssetBundleState::Done));
    // The records went in backwards, so the last key now stands first in the index. Handing out
    // names again in index order would give it the plain "fonts"; the reload has to keep the file
    // each record already had.
    ABCache::Init();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(ABCache::GetSavedAssetBundle(keys[i]), paths[i]);
        EXPECT_EQ(ABCache::GetAssetBundleLocalPath(keys[i]), paths[i]);
    }
    // A removed key frees its name for the next one.
    ABCache::RemoveAssetBundle(keys[0]);
    // The name is free as soon as the record leaves memory, without a Commit(), even though the
    // other two keys still hold their own variants of it.
    EXPECT_EQ(ABCache::GetAssetBundleLocalPath(kBase + "other/fonts"), Folder() + "/fonts");
}

// Older versions named every file after the key's last part, so two keys could hold one file,
// whose bytes are at most one of theirs: neither record is kept.
TEST_F(ABCacheTest, TwoRecordsOnOneFileAreBothDropped) {
    const std::string shared = Folder() + "/fonts";
    WriteText(shared, "whose bytes?");
    WriteText(shared + ".abtmp", "partial");
    WriteText(Folder() + "/common", "common bytes");
    // The first and third records share one file; "common" between them has its own and must
    // survive with its bytes untouched.
    WriteText(Index(), R"({"files":[{"key":")" + kBase + R"(fonts","fileName":")" + shared +
                           R"(","hash":"","state":2},{"key":")" + kBase + R"(common","fileName":")" +
                           Folder() + R"(/common","hash":"","state":2},{"key":")" + kBase +
                           R"(pwn/fonts","fileName":")" + shared + R"(","hash":"","state":2}]})");
    ABCache::Init();
    ASSERT_EQ(ABCache::cacheDict().size(), 1u);
    EXPECT_EQ(ABCache::cacheDict()[0].key, kBase + "common");
    EXPECT_FALSE(fs::exists(shared));
    // The partial file is named after the shared file, so its bytes could belong to either key as
    // well and it has to go too.
    EXPECT_FALSE(fs::exists(shared + ".abtmp"));
    EXPECT_EQ(ReadText(Folder() + "/common"), "common bytes");
    ABCache::Init();
    EXPECT_EQ(ABCache::cacheDict().size(), 1u) << "the index was written back";
}

TEST_F(ABCacheTest, RecordsReadFromDiskNeverReachOutsideTheFolder) {
    std::string victim = dataDir + "/victim";
    WriteText(victim, "keep me");
    // The first record has a good key but a path outside the cache folder, so it is kept and
    // pointed at its own file. The second key ends in "..", which gives no usable name, so that
    // record is dropped: two entries become one.
    WriteText(Index(), R"({"files":[{"key":")" + kBase + R"(common","fileName":")" + victim +
                           R"(","hash":"","state":2},{"key":")" + kBase + R"(..","fileName":")" + victim +
                           R"(","hash":"","state":2}]})");
    ABCache::Init();
    ASSERT_EQ(ABCache::cacheDict().size(), 1u);
    EXPECT_EQ(ABCache::GetSavedAssetBundle(kBase + "common"), Folder() + "/common");
    // The removal now aims at "common" inside the cache folder, not at the path the index named.
    ABCache::RemoveAssetBundle(kBase + "common");
    EXPECT_EQ(ReadText(victim), "keep me");
    // The corrected index was written back at once.
    ABCache::Init();
    EXPECT_EQ(ABCache::cacheDict().size(), 1u);
    EXPECT_EQ(ABCache::cacheDict()[0].fileName, Folder() + "/common");
}

TEST_F(ABCacheTest, RemoveDeletesFileAndPartialButLeavesTheIndexUntilCommit) {
    ABCache::Init();
    std::string key = kBase + "dinosaur-models";
    ABCache::AddOrSetAssetBundle(key, Hash128::Compute("x"), AssetBundleState::Done);
    ABCache::AddOrSetAssetBundle(kBase + "fonts", Hash128::Compute("y"), AssetBundleState::Done);
    // The path has to be fetched before the removal, since the lookup answers "" once the record
    // is gone.
    std::string file = ABCache::GetSavedAssetBundle(key);
    WriteText(file, "bundle");
    WriteText(file + ".abtmp", "partial");
    std::string before = ReadText(Index());

    ABCache::RemoveAssetBundle(key);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file + ".abtmp"));
    EXPECT_EQ(ABCache::GetAssetBundleState(key), AssetBundleState::None);
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "fonts"), AssetBundleState::Done);
    // The index on disk still lists the removed key. A caller can remove several records for one
    // write, but must commit afterwards, or the next start reads them back.
    EXPECT_EQ(ReadText(Index()), before);

    // A record whose file is already gone is just removed.
    ABCache::RemoveAssetBundle(kBase + "fonts");
    ASSERT_TRUE(ABCache::Commit());
    EXPECT_EQ(ReadText(Index()), R"({"files":[]})");
}

TEST_F(ABCacheTest, RecordsOfOddTypesKeepTheirDefaults) {
    // In "a" the numeric hash and the text state are ignored, and so is the extra member. In "b"
    // the state 9 lies outside 0 to 3 and becomes None. The bare 5 is no record and is skipped,
    // which leaves three.
    WriteText(Index(), R"({"files":[{"key":")" + kBase + R"(a","hash":7,"state":"2","extra":true},)" +
                           R"({"key":")" + kBase + R"(b","state":9},5,{"key":")" + kBase +
                           R"(c","state":2}]})");
    ABCache::Init();
    ASSERT_EQ(ABCache::cacheDict().size(), 3u);
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "a"), AssetBundleState::None);
    EXPECT_EQ(ABCache::cacheDict()[0].hash, "");
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "b"), AssetBundleState::None);
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "c"), AssetBundleState::Done);
}

}  // namespace

// Download marks wait for the frame's end, then go out as one index holding all of them.
TEST_F(ABCacheTest, FrameEndChangesAreWrittenTogetherAfterTheFrame) {
    ABCache::Init();
    ASSERT_TRUE(
        ABCache::AddOrSetAssetBundle(kBase + "common", Hash128::Compute("c"), AssetBundleState::Done));
    const std::string before = ReadText(Index());

    Hash128 fonts = Hash128::Compute("f");
    // "fonts" changes twice within the frame, so its BreakPoint is replaced in memory before
    // anything is written and the file shows just Done.
    ASSERT_TRUE(ABCache::SetAssetBundleAtFrameEnd(kBase + "fonts", fonts, AssetBundleState::BreakPoint));
    ASSERT_TRUE(ABCache::SetAssetBundleAtFrameEnd(kBase + "fonts", fonts, AssetBundleState::Done));
    ASSERT_TRUE(ABCache::SetAssetBundleAtFrameEnd(kBase + "ocean", fonts, AssetBundleState::BreakPoint));
    // A refused key must not disturb the changes already waiting.
    EXPECT_FALSE(ABCache::SetAssetBundleAtFrameEnd(kBase + "..", fonts, AssetBundleState::Done));
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "fonts"), AssetBundleState::Done) << "memory is current";
    EXPECT_EQ(ReadText(Index()), before) << "the file waits for the frame's end";

    StepFrames(1);
    const std::string after = ReadText(Index());
    EXPECT_NE(after, before);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
    ABCache::Init();  // what a restart reads
    // Three records: "common" written at once, then "fonts" and "ocean" from the frame's end.
    EXPECT_EQ(ABCache::cacheDict().size(), 3u);
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "fonts"), AssetBundleState::Done);
    EXPECT_EQ(ABCache::GetAssetBundleHash(kBase + "fonts"), fonts);
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "ocean"), AssetBundleState::BreakPoint);

    // A frame without changes writes nothing: a file changed behind the cache's back stays so.
    WriteText(Index(), after + " ");
    // The added space leaves the JSON valid but would vanish in a rewrite, so it reveals any write
    // during these frames.
    StepFrames(2);
    EXPECT_EQ(ReadText(Index()), after + " ");
}

TEST_F(ABCacheTest, WaitingChangesSurviveACommitARereadAndTheEngineGoingAway) {
    ABCache::Init();
    const Hash128 hash = Hash128::Compute("x");

    ABCache::SetAssetBundleAtFrameEnd(kBase + "common", hash, AssetBundleState::Done);
    ASSERT_TRUE(ABCache::Commit());
    EXPECT_NE(ReadText(Index()).find("common"), std::string::npos) << "Commit writes at once";

    ABCache::SetAssetBundleAtFrameEnd(kBase + "fonts", hash, AssetBundleState::Done);
    ABCache::Init();  // reads the file again: the waiting change is written first, not lost
    EXPECT_EQ(ABCache::GetAssetBundleState(kBase + "fonts"), AssetBundleState::Done);

    ABCache::SetAssetBundleAtFrameEnd(kBase + "ocean", hash, AssetBundleState::BreakPoint);
    const std::string dir = dataDir;
    // Destroying the engine runs the state's destructor, which writes the waiting "ocean" record.
    // The state is gone afterwards, so the checks read the file directly instead of using lookups.
    engine.reset();  // no frame ends: the state writes it as it goes away
    const std::string text = ReadText(dir + "/AssetBundles/mainfest.json");
    EXPECT_NE(text.find("ocean"), std::string::npos) << text;
    // The last write carries the earlier records too, because the index is rewritten whole.
    EXPECT_NE(text.find("fonts"), std::string::npos) << text;
}
