// Stored preferences against a real prefs.json in the test's data folder, across engine restarts.
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Tests change values through PlayerPrefs, then restart the engine on the same folder, so that
// what they read next must have gone through prefs.json.
class PlayerPrefsTest : public EngineFixture {
protected:
    // A fresh engine on the same data folder, as the next run of the app.
    void Restart(const std::string& dataPath) {
        // The old engine must be gone before the new one starts. The assignment below would not
        // ensure that, as it builds the new engine first and only then releases the old one.
        engine.reset();
        RuntimeOptions opts;
        opts.config.dataPath = dataPath;
        auto c = std::make_unique<ManualClock>();
        // Kept before the options take ownership, so the fixture's pointer follows the new
        // engine's clock and not the previous one's.
        clock = c.get();
        opts.clock = std::move(c);
        engine = StartEngine(std::move(opts));
    }
    void Restart() { Restart(dataDir); }

    fs::path prefsFile() const { return fs::path(dataDir) / "prefs.json"; }

    // Bad files are renamed with this prefix and an ending that varies, so they are found by
    // prefix.
    std::vector<std::string> CorruptFiles() {
        std::vector<std::string> found;
        for (const std::string& name : FilesIn(dataDir))
            if (name.rfind("prefs.json.corrupt-", 0) == 0) found.push_back(name);
        return found;
    }

    // Reads the log of the current engine, so after a restart it shows only what was logged since
    // then.
    std::string LogText() {
        std::string all;
        for (const std::string& line : engine->Log().recent) all += line + "\n";
        return all;
    }
};

// The values are picked for what a text file could lose: quotes, a line break, non-ASCII keys,
// both ends of the int range, a float with no exact decimal form and the smallest normal float.
TEST_F(PlayerPrefsTest, ValuesAndTheirTypesSurviveARestart) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    PlayerPrefs::SetString("AUDIO_ENABLED_KEY", "1");
    PlayerPrefs::SetString("Last_scene_key", "dinosaur-scene:Dinosaur");
    PlayerPrefs::SetString("名字", "地球仪 \"quoted\"\n");
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetInt("dinosaur", 1);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetFloat("tiny", -1.17549435e-38f);
    // JSON has no number for NaN or infinity, so these two survive only if the file stores them in
    // another form.
    PlayerPrefs::SetFloat("nan", nan);
    PlayerPrefs::SetFloat("inf", -inf);
    // The second call changes the type as well as the value: the key must end up holding only the
    // text.
    PlayerPrefs::SetInt("replaced", 5);
    PlayerPrefs::SetString("replaced", "now text");
    EXPECT_EQ(FilesIn(dataDir), std::vector<std::string>{"prefs.json"}) << "no temporary file is left behind";

    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("AUDIO_ENABLED_KEY"), "1");
    EXPECT_EQ(PlayerPrefs::GetString("Last_scene_key"), "dinosaur-scene:Dinosaur");
    EXPECT_EQ(PlayerPrefs::GetString("名字"), "地球仪 \"quoted\"\n");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // A stored empty string is a value and not a missing key, so the default must not be used.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("dinosaur"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), -1.17549435e-38f);
    // NaN is not equal to itself, hence isnan. The default of 3 makes sure that a lost entry would
    // be noticed.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 3)));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -inf);
    EXPECT_EQ(PlayerPrefs::GetString("replaced"), "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("replaced", -1), -1);
    EXPECT_EQ(CorruptFiles(), std::vector<std::string>{});
}

// Fixes the file's layout, which later runs of the app depend on: each key maps to an object with
// its type and its value. Nothing here calls Save or restarts before the file is read.
TEST_F(PlayerPrefsTest, TheFileKeepsTheTypeBesideEachValue) {
    PlayerPrefs::SetString("AUDIO_ENABLED_KEY", "1");
    PlayerPrefs::SetInt("dinosaur", 1);
    // 0.5 is exact in binary, so the float and the double in the expected JSON compare equal; 0.1f
    // would not equal 0.1.
    PlayerPrefs::SetFloat("volume", 0.5f);
    EXPECT_EQ(PrefsFilePath(), prefsFile().string());

    // The last argument turns exceptions off: bad text gives a discarded value, which then fails
    // the comparison.
    nlohmann::json doc = nlohmann::json::parse(ReadFile(prefsFile()), nullptr, false);
    nlohmann::json expected = {
        {"AUDIO_ENABLED_KEY", {{"type", "string"}, {"value", "1"}}},
        {"dinosaur", {{"type", "int"}, {"value", 1}}},
        {"volume", {{"type", "float"}, {"value", 0.5}}},
    };
    EXPECT_EQ(doc, expected) << "every change is on disk without a Save";
}

// The store never converts: the text "12" is not parsed as a number, and the int 12 is not widened
// to a float.
TEST_F(PlayerPrefsTest, AGetterOfAnotherTypeGivesItsDefault) {
    PlayerPrefs::SetString("s", "12");
    PlayerPrefs::SetInt("i", 12);
    PlayerPrefs::SetFloat("f", 12.5f);
    // The first pass reads the values as just set and the second reads them back from the file, so
    // the types must hold in both.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "as set" : "after a restart");
        EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("s", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetFloat("i", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
        EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0);
        for (const char* key : {"s", "i", "f"}) EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        Restart();
    }
}

// Deleting has to reach the file as well as memory, or the keys would come back with the next
// start. Deleting a key that was never set is allowed and changes nothing.
TEST_F(PlayerPrefsTest, DeletedKeysStayDeleted) {
    PlayerPrefs::SetInt("dinosaur", 1);
    PlayerPrefs::SetInt("plants", 1);
    PlayerPrefs::SetString("EARTHTYPE", "sku-1");
    PlayerPrefs::DeleteKey("dinosaur");
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("dinosaur"));
    EXPECT_EQ(PlayerPrefs::GetInt("dinosaur", 7), 7);

    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("dinosaur"));
    EXPECT_TRUE(PlayerPrefs::HasKey("plants"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("plants"));
    PlayerPrefs::SetInt("dinosaur", 0);  // as the downloader does after deleting a module

    Restart();
    // Only the key set after DeleteAll is left.
    EXPECT_EQ(PrefsStore::Get().Keys(), std::vector<std::string>{"dinosaur"});
    // With a default of 9, the 0 can only be the stored value.
    EXPECT_EQ(PlayerPrefs::GetInt("dinosaur", 9), 0);
    EXPECT_EQ(FilesIn(dataDir), std::vector<std::string>{"prefs.json"});
}

// One bad entry condemns the whole file: no good entry is taken over, the file is kept under
// another name, and the log says what was wrong and where the file went.
TEST_F(PlayerPrefsTest, ABadFileIsMovedAsideUntouchedAndTheAppStartsWithDefaults) {
    struct Case {
        const char* name;
        std::string text;
        const char* complaint;  // part of the logged error
    };
    // The numbers sit just past what the types hold: 2147483648 is one more than the largest int,
    // and 1e300 is far above the float maximum of about 3.4e38.
    const Case cases[] = {
        {"not JSON", "{\"AUDIO_ENABLED_KEY\": ", "not JSON"},
        {"empty file", "", "not JSON"},
        {"bytes that are not UTF-8", "{\"k\": {\"type\": \"string\", \"value\": \"\xff\xfe\"}}", "not JSON"},
        {"an array", "[1, 2]", "the top level is array"},
        {"a bare value", "{\"AUDIO_ENABLED_KEY\": \"1\"}", "entry \"AUDIO_ENABLED_KEY\" is string"},
        {"no type", "{\"k\": {\"value\": 1}}", "entry \"k\" has no \"type\""},
        {"no value", "{\"k\": {\"type\": \"int\"}}", "entry \"k\" has no \"value\""},
        {"unknown type", "{\"k\": {\"type\": \"bool\", \"value\": true}}", "has type \"bool\""},
        {"text for an int", "{\"k\": {\"type\": \"int\", \"value\": \"1\"}}", "does not fit"},
        {"int out of range", "{\"k\": {\"type\": \"int\", \"value\": 2147483648}}", "does not fit"},
        {"fraction for an int", "{\"k\": {\"type\": \"int\", \"value\": 1.5}}", "does not fit"},
        {"float out of range", "{\"k\": {\"type\": \"float\", \"value\": 1e300}}", "does not fit"},
        {"number for a string", "{\"k\": {\"type\": \"string\", \"value\": 1}}", "does not fit"},
        {"one bad entry among good ones",
         "{\"AUDIO_ENABLED_KEY\": {\"type\": \"string\", \"value\": \"1\"}, \"k\": {\"type\": \"int\", "
         "\"value\": \"x\"}}",
         "entry \"k\" of type \"int\" has a string value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& text = c.text;
        WriteFile(prefsFile(), text);
        Restart();
        // This read is what loads the file and moves it aside, so the checks on the folder must
        // come after it. In the last case the entry for this key is valid by itself, yet the
        // default is still expected.
        EXPECT_EQ(PlayerPrefs::GetString("AUDIO_ENABLED_KEY", "default"), "default");
        EXPECT_FALSE(PlayerPrefs::HasKey("k"));

        std::vector<std::string> moved = CorruptFiles();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadFile(fs::path(dataDir) / moved[0]), text);
        EXPECT_FALSE(fs::exists(prefsFile()));
        std::string log = LogText();
        EXPECT_NE(log.find("[PlayerPrefs] " + prefsFile().string() + ": "), std::string::npos) << log;
        EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
        // The log names the new file, so that someone can find the old content again.
        EXPECT_NE(log.find(moved[0]), std::string::npos) << log;

        // The next change writes a new file and leaves the moved one alone.
        PlayerPrefs::SetString("AUDIO_ENABLED_KEY", "0");
        EXPECT_EQ(ReadFile(fs::path(dataDir) / moved[0]), text);
        Restart();
        EXPECT_EQ(PlayerPrefs::GetString("AUDIO_ENABLED_KEY"), "0");
        // Clears the folder for the next case, which expects to find exactly one moved file.
        fs::remove(fs::path(dataDir) / moved[0]);
        fs::remove(prefsFile());
    }
}

// The restarts follow each other so quickly that a time in the file name may repeat. Each bad file
// still needs a name of its own, or a later one would replace an earlier one.
TEST_F(PlayerPrefsTest, BadFilesMovedAsideInTheSameSecondAreAllKept) {
    const std::string texts[] = {"first bad", "second bad", "third bad"};
    for (const std::string& text : texts) {
        WriteFile(prefsFile(), text);
        Restart();
        // Any lookup will do here; it makes the engine read the bad file and move it before the
        // next round writes another.
        EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    }
    std::vector<std::string> kept;
    for (const std::string& name : CorruptFiles()) kept.push_back(ReadFile(fs::path(dataDir) / name));
    // The order of the names need not be the order of writing, so the contents are sorted before
    // they are compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad", "second bad", "third bad"}));
}

// Moving aside works for a folder too, contents included, and clears the name so that the next
// change can be written as a normal file.
TEST_F(PlayerPrefsTest, AFolderInPlaceOfTheFileIsMovedAside) {
    fs::create_directories(prefsFile() / "inner");
    WriteFile(prefsFile() / "inner" / "note", "keep me");
    Restart();
    // The first use of the store in this run: the folder has to be out of the way before this
    // value can be written.
    PlayerPrefs::SetInt("dinosaur", 1);
    std::vector<std::string> moved = CorruptFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(fs::path(dataDir) / moved[0] / "inner" / "note"), "keep me");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("dinosaur"), 1);
}

// Only leftovers that begin with the preference file's own name are removed. Another program's
// temporary file in the same folder stays, and the good prefs.json is read as usual.
TEST_F(PlayerPrefsTest, TemporaryFilesOfAnInterruptedWriteAreCleanedUp) {
    PlayerPrefs::SetInt("dinosaur", 1);
    WriteFile(fs::path(dataDir) / "prefs.json.tmp-4242", "{\"half\": ");
    WriteFile(fs::path(dataDir) / "other.tmp-1", "not ours");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("dinosaur"), 1);
    EXPECT_EQ(FilesIn(dataDir), (std::vector<std::string>{"other.tmp-1", "prefs.json"}));
}

// Reading at start would return sku-2, the text that was in place when the engine came up.
TEST_F(PlayerPrefsTest, TheFileIsReadOnFirstUseNotAtStart) {
    WriteFile(prefsFile(), "{\"EARTHTYPE\": {\"type\": \"string\", \"value\": \"sku-2\"}}");
    Restart();
    // Changed behind the engine's back before anything asked: the engine sees the new text.
    WriteFile(prefsFile(), "{\"EARTHTYPE\": {\"type\": \"string\", \"value\": \"sku-3\"}}");
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), "sku-3");
}

// A failed write is reported in the log and nowhere else: the setter and Save return normally, and
// the value can be read for the rest of the run.
TEST_F(PlayerPrefsTest, AnUnwritableFolderLogsAndKeepsValuesInMemory) {
    // A plain file where the data folder should be: nothing can be written below it.
    std::string blocked = dataDir + "/blocked";
    WriteFile(blocked, "not a folder");
    Restart(blocked);
    PlayerPrefs::SetString("AUDIO_ENABLED_KEY", "1");
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetString("AUDIO_ENABLED_KEY"), "1");
    EXPECT_NE(LogText().find("[PlayerPrefs] cannot write"), std::string::npos) << LogText();
    // The file that is in the way is left as it was, not replaced by a folder.
    EXPECT_EQ(ReadFile(blocked), "not a folder");
}

// With no folder there is no file path either. Values still work within the run, and the log warns
// that they will not outlive it.
TEST_F(PlayerPrefsTest, WithoutADataFolderValuesLiveInMemoryOnly) {
    Restart("");
    EXPECT_EQ(PrefsFilePath(), "");
    PlayerPrefs::SetInt("dinosaur", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("dinosaur"), 1);
    EXPECT_NE(LogText().find("kept in memory only"), std::string::npos);
}

}  // namespace
