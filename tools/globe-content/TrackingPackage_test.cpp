/*
 * Tests the package format byte by byte, the refusal of damaged packages and malformed placement
 * data, the errors for broken folders, and the command-line tool as a separate process. The format
 * tests work in memory with small sections whose offsets can be counted by hand. The folder and
 * tool tests write a valid edition with WriteEdition into a temporary folder and then break one
 * thing. The tool test needs the globe-content program to be built and is skipped otherwise.
 */
#include "tools/globe-content/TrackingPackage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Reads the little-endian length on its own instead of through Decode, so an error made alike in
// Encode and Decode would still be noticed.
int32_t LengthAt(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

// One item with all the keys CheckPlacement asks for, mixing whole and fractional numbers, since
// both count as numbers.
const char* kPlacement = R"({"items":[{"module":"dinosaur","trackerName":"Earth_Front","scale":1,
  "localposition":{"x":0,"y":0.5,"z":0},"rotation":{"x":0,"y":180,"z":0},"lookLength":300}]})";

void WriteEdition(const fs::path& dir, const std::string& json = kPlacement) {
    WriteFile(dir / "app.json", json);
    WriteFile(dir / "app.xml", "<TrackingDataset/>");
    // The length is given because the data contains a zero byte, which would otherwise end the
    // string after four characters. It shows that binary data survives packing.
    WriteFile(dir / "app.dat", std::string("GTDS\0\1", 6));
}

std::string ToolPath() {
    std::error_code ec;
    // The tool is looked for below the folder of the running test program, so the working
    // directory does not matter. The /proc link exists on Linux.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "tools/globe-content/globe-content").string();
}

// Runs the tool with its output in `log`; the exit status.
int RunTool(const std::string& args, const fs::path& log) {
    // The command goes through a shell, and only the log path is quoted, so paths inside the
    // arguments must not contain blanks. Each run overwrites the log, which therefore has to be
    // read before the next one.
    int status = std::system((ToolPath() + " " + args + " >'" + log.string() + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(TrackingPackage, SectionsAreLengthKeyAndMaskedBytes) {
    TrackingPackage::Sections in{"{}", "xml", "data"};
    std::string bytes;
    std::string error;
    ASSERT_TRUE(TrackingPackage::Encode(in, TrackingPackage::SeededKeys(7), bytes, error)) << error;

    // Three heads of 5 bytes and 2 + 3 + 4 bytes of data make 24. The sections start at 0, at 5 +
    // 2 = 7 and at 7 + 5 + 3 = 15.
    ASSERT_EQ(bytes.size(), 24u);
    const struct {
        size_t lengthAt;
        int32_t length;
        const std::string* plain;
    } sections[] = {{0, 2, &in.json}, {7, 3, &in.xml}, {15, 4, &in.dat}};
    for (const auto& s : sections) {
        EXPECT_EQ(LengthAt(bytes, s.lengthAt), s.length) << "at " << s.lengthAt;
        uint8_t key = static_cast<uint8_t>(bytes[s.lengthAt + 4]);
        EXPECT_NE(key, 0) << "key at " << s.lengthAt + 4;
        for (int i = 0; i < s.length; ++i)
            EXPECT_EQ(static_cast<uint8_t>(bytes[s.lengthAt + 5 + i]) ^ key,
                      static_cast<uint8_t>((*s.plain)[i]));
    }

    TrackingPackage::Sections out;
    // The added text shows that bytes after the third section do no harm.
    ASSERT_TRUE(TrackingPackage::Decode(bytes + "trailing", out, error)) << error;
    EXPECT_EQ(out.json, in.json);
    EXPECT_EQ(out.xml, in.xml);
    EXPECT_EQ(out.dat, in.dat);

    std::string again;
    // A new source from the same seed is needed here; the first one has already moved on.
    ASSERT_TRUE(TrackingPackage::Encode(in, TrackingPackage::SeededKeys(7), again, error));
    EXPECT_EQ(again, bytes);
}

TEST(TrackingPackage, KeysAreNeverZero) {
    // A source that mostly answers zero, as a seeded or random one now and then does.
    int calls = 0;
    // Answers 9 on every fifth call and 0 otherwise, so the key search has to repeat. The counter
    // is captured by reference and goes on across copies of the source.
    TrackingPackage::KeySource stuck = [&calls] { return static_cast<uint8_t>(++calls % 5 == 0 ? 9 : 0); };
    // Never gives a usable byte, which forces the fallback key.
    TrackingPackage::KeySource dead = [] { return uint8_t{0}; };
    std::string bytes;
    std::string error;
    for (const auto& keys : {stuck, dead, TrackingPackage::RandomKeys()}) {
        for (int round = 0; round < 50; ++round) {
            ASSERT_TRUE(TrackingPackage::Encode({"a", "b", "c"}, keys, bytes, error));
            // With one data byte each, a section takes 6 bytes, so the keys lie at 4, 10 and 16.
            for (size_t at : {4, 10, 16}) ASSERT_NE(bytes[at], 0) << "key at " << at;
        }
    }
}

TEST(TrackingPackage, ShortOrLyingPackagesFailToDecode) {
    std::string good;
    std::string error;
    ASSERT_TRUE(TrackingPackage::Encode({"{}", "xml", "data"}, TrackingPackage::SeededKeys(1), good, error));
    std::string negative = good;
    // Byte 3 is the top byte of the first length, so setting its high bit makes the length
    // negative.
    negative[3] = static_cast<char>(0x80);
    std::string tooLong = good;
    // Byte 7 is the low byte of the second length, which now claims 100 bytes where 12 are left.
    tooLong[7] = 100;
    // The empty string fails in the first head. Cut to 23 bytes, the last section has 3 of its 4
    // bytes; cut to 14, the second has 2 of its 3.
    for (const std::string& bad :
         {std::string(), good.substr(0, 23), good.substr(0, 14), negative, tooLong}) {
        TrackingPackage::Sections out;
        error.clear();
        EXPECT_FALSE(TrackingPackage::Decode(bad, out, error)) << bad.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(TrackingPackage, PlacementDataShapeIsChecked) {
    const struct {
        const char* json;
        const char* says;  // empty: accepted
    } rows[] = {
        {kPlacement, ""},
        {R"({"items":[]})", ""},
        {R"({"items":[{"module":"x","trackerName":"t","scale":1.5,"localposition":{"x":1,"y":2,"z":3},
            "rotation":{"x":0,"y":0,"z":0},"lookLength":300,"extra":true}]})",
         ""},
        {"{\"items\": [", "not valid JSON"},
        {"[]", "the root is not an object"},
        {R"({"item":[]})", "no \"items\" array"},
        {R"({"items":[3]})", "items[0] is not an object"},
        {R"({"items":[{"trackerName":"t","scale":1,"localposition":{"x":0,"y":0,"z":0},
            "rotation":{"x":0,"y":0,"z":0},"lookLength":1}]})",
         "items[0]: \"module\" is missing or not text"},
        {R"({"items":[{"module":"m","trackerName":"t","scale":"1","localposition":{"x":0,"y":0,"z":0},
            "rotation":{"x":0,"y":0,"z":0},"lookLength":1}]})",
         "\"scale\" is missing or not a number"},
        {R"({"items":[{"module":"m","trackerName":"t","scale":1,"localposition":{"x":0,"y":0,"z":0},
            "rotation":{"x":0,"y":0,"z":0}}]})",
         "\"lookLength\" is missing"},
        {R"({"items":[{"module":"m","trackerName":"t","scale":1,"localposition":[0,0,0],
            "rotation":{"x":0,"y":0,"z":0},"lookLength":1}]})",
         "\"localposition\" is missing or not an object"},
        {R"({"items":[{"module":"m","trackerName":"t","scale":1,"localposition":{"x":0,"y":0,"z":0},
            "rotation":{"x":0,"z":0},"lookLength":1}]})",
         "\"rotation\".y is missing"},
    };
    // Each refused row breaks one rule, so the expected text shows which check caught it. The
    // messages are matched in part, and the label must appear in each of them.
    for (const auto& row : rows) {
        std::string error;
        bool ok = TrackingPackage::CheckPlacement(row.json, "E/app.json", error);
        if (*row.says == '\0') {
            EXPECT_TRUE(ok) << row.json << ": " << error;
        } else {
            EXPECT_FALSE(ok) << row.json;
            EXPECT_NE(error.find("E/app.json"), std::string::npos) << error;
            EXPECT_NE(error.find(row.says), std::string::npos) << error;
        }
    }
}

TEST(TrackingPackage, FolderErrorsNameTheFile) {
    TempDir temp;
    // Each round has its own folder, named after the file it lacks. The other two files are valid,
    // so the error can only be about the missing one.
    for (const char* missing : {"app.json", "app.xml", "app.dat"}) {
        fs::path dir = fs::path(temp.path) / missing;
        WriteEdition(dir);
        fs::remove(dir / missing);
        TrackingPackage::Sections sections;
        std::string error;
        EXPECT_FALSE(TrackingPackage::ReadFolder(dir.string(), sections, error));
        EXPECT_NE(error.find((dir / missing).string() + ": missing"), std::string::npos) << error;
    }
    std::string error;
    TrackingPackage::Sections sections;
    EXPECT_FALSE(TrackingPackage::ReadFolder((fs::path(temp.path) / "nowhere").string(), sections, error));
    EXPECT_NE(error.find("nowhere: no such folder"), std::string::npos) << error;

    // A section longer than a signed 32-bit length is refused before anything is read; the file
    // is sparse, so this costs no disk.
    fs::path big = fs::path(temp.path) / "big";
    WriteEdition(big);
    // 2147483648 bytes is one more than the largest length a section can have, 2147483647.
    fs::resize_file(big / "app.dat", uintmax_t{1} << 31);
    EXPECT_FALSE(TrackingPackage::Package(big.string(), (big / "out.k").string(),
                                          TrackingPackage::RandomKeys(), error));
    EXPECT_NE(error.find("app.dat: 2147483648 bytes is too large"), std::string::npos) << error;
    // A refused edition must not leave an output file behind.
    EXPECT_FALSE(fs::exists(big / "out.k"));
}

TEST(TrackingPackage, PackageReplacesTheOutputWhole) {
    TempDir temp;
    fs::path dir = fs::path(temp.path) / "M7001AR";
    WriteEdition(dir);
    fs::path out = fs::path(temp.path) / "M7001AR.k";
    WriteFile(out, "an older, longer package that must not shine through");
    std::string error;
    ASSERT_TRUE(TrackingPackage::Package(dir.string(), out.string(), TrackingPackage::SeededKeys(3), error))
        << error;
    TrackingPackage::Sections back;
    ASSERT_TRUE(TrackingPackage::Decode(ReadFile(out), back, error)) << error;
    EXPECT_EQ(back.json, kPlacement);
    // The 15 is three heads of 5 bytes; any rest of the old file would make the size larger.
    EXPECT_EQ(ReadFile(out).size(), 15 + back.json.size() + back.xml.size() + back.dat.size());
    // The two entries are the edition's folder and the package itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 2)
        << "no temporary file is left";
}

TEST(GlobeContentTool, PackageCommand) {
    if (!fs::exists(ToolPath())) GTEST_SKIP() << "build the globe-content target first";
    TempDir temp;
    fs::path dir = fs::path(temp.path) / "edition";
    fs::path log = fs::path(temp.path) / "log.txt";
    WriteEdition(dir);
    std::string a = (fs::path(temp.path) / "a.k").string(), b = (fs::path(temp.path) / "b.k").string();
    ASSERT_EQ(RunTool("package " + dir.string() + " " + a + " --seed 42", log), 0) << ReadFile(log);
    ASSERT_EQ(RunTool("package " + dir.string() + " " + b + " --seed 42", log), 0) << ReadFile(log);
    // Two runs with the same seed must give identical files, which also shows that the seed
    // reaches the key source.
    EXPECT_EQ(ReadFile(a), ReadFile(b));
    TrackingPackage::Sections back;
    std::string error;
    ASSERT_TRUE(TrackingPackage::Decode(ReadFile(a), back, error)) << error;
    EXPECT_EQ(back.xml, "<TrackingDataset/>");

    fs::remove(dir / "app.xml");
    // Status 1 stands for an edition that cannot be packed, while the two calls further down
    // expect 2 for wrong arguments: a missing output path and a negative seed.
    EXPECT_EQ(RunTool("package " + dir.string() + " " + a, log), 1);
    EXPECT_NE(ReadFile(log).find((dir / "app.xml").string() + ": missing"), std::string::npos)
        << ReadFile(log);
    EXPECT_EQ(RunTool("package " + dir.string(), log), 2);
    EXPECT_EQ(RunTool("package " + dir.string() + " " + a + " --seed -1", log), 2);
    ASSERT_EQ(RunTool("--help", log), 0);
    EXPECT_NE(ReadFile(log).find("globe-content package DIR OUT.k [--seed N]"), std::string::npos);
}
