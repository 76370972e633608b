/*
 * Checks the unpacker against packages built by the test helpers, comparing the written files byte
 * for byte and listing the parent folder to catch leftover temporary folders. The cases cover the
 * layout, the keys, text conversion, replacement of an older edition, broken lengths, an unusable
 * target and the check callback. Most of them go through Unpack; the large package also goes
 * through UnpackFile, so that the two readers can be compared.
 */
#include "ar/UnPacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ar/TestPackage.h"
#include "testing/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty vector, just like an empty file, so tests for absence have to
// use Entries or fs::exists.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because directory iteration has no defined order. A folder that cannot be opened gives an
// empty list instead of an exception.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// edition() is just a path and creates nothing, so the first Unpack of a test meets a missing
// folder unless the test puts something there.
class UnPackerTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string edition() const { return dir.path + "/.M7001AR"; }
};

TEST_F(UnPackerTest, SectionsFollowOneAnotherWithoutGaps) {
    // Lengths 2, 3 and 4: 15 bytes of headers and 9 of data.
    auto pkg =
        MakePackage({TestSection{{1, 2}, 9}, TestSection{{3, 4, 5}, 0}, TestSection{{6, 7, 8, 9}, 0xFF}});
    ASSERT_EQ(pkg.size(), 24u);
    // The first section takes 5 + 2 bytes, so the second header starts at 7 with its key at 7 + 4
    // = 11. The second section takes 5 + 3, which puts the third header at 15 and its data at 20.
    EXPECT_EQ(pkg[7], 3) << "second length field";
    EXPECT_EQ(pkg[11], 0) << "second key";
    EXPECT_EQ(pkg[20], 6 ^ 0xFF) << "third section's data";

    std::array<UnPacker::Section, 3> sections;
    std::string error;
    ASSERT_TRUE(UnPacker::ReadSections(pkg.data(), pkg.size(), sections, error)) << error;
    EXPECT_EQ(sections[0].dataOffset, 5u);
    EXPECT_EQ(sections[1].dataOffset, 12u);
    EXPECT_EQ(sections[2].dataOffset, 20u);
    EXPECT_EQ(sections[2].length, 4u);
    EXPECT_EQ(sections[2].key, 0xFF);

    ASSERT_TRUE(UnPacker::Unpack(pkg, edition(), &error)) << error;
    EXPECT_EQ(ReadFile(edition() + "/app.json"), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(ReadFile(edition() + "/app.xml"), (std::vector<uint8_t>{3, 4, 5}));
    EXPECT_EQ(ReadFile(edition() + "/app.dat"), (std::vector<uint8_t>{6, 7, 8, 9}));
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{".M7001AR"}) << "no staging folder is left";
}

TEST_F(UnPackerTest, KeyZeroLeavesDataAsItIsAndTrailingBytesAreIgnored) {
    std::vector<uint8_t> data{0x00, 0x7F, 0x80, 0xFF};
    std::vector<uint8_t> copy = data;
    UnPacker::UnPackBytes(copy, 0);
    EXPECT_EQ(copy, data);
    // For example 0x7F ^ 0xA5 is 0111 1111 ^ 1010 0101 = 1101 1010, or 0xDA.
    UnPacker::UnPackBytes(copy, 0xA5);
    EXPECT_EQ(copy, (std::vector<uint8_t>{0xA5, 0xDA, 0x25, 0x5A}));

    auto pkg = MakePackage({TestSection{Bytes("{}"), 0}, TestSection{data, 0}, TestSection{data, 0x33}});
    // Seven extra bytes would be enough for a fourth 5-byte header, so this also shows that
    // parsing stops after three.
    pkg.insert(pkg.end(), {1, 2, 3, 4, 5, 6, 7});
    std::string error;
    ASSERT_TRUE(UnPacker::Unpack(pkg, edition(), &error)) << error;
    EXPECT_EQ(ReadFile(edition() + "/app.xml"), data);
    EXPECT_EQ(ReadFile(edition() + "/app.dat"), data);
}

TEST_F(UnPackerTest, PlacementDataIsWrittenAsText) {
    // A stray byte that is not UTF-8 becomes a replacement character; the rest stays.
    auto pkg = MakePackage({TestSection{{'{', 0xFF, '}'}, 1}, TestSection{{}, 0}, TestSection{{}, 0}});
    ASSERT_TRUE(UnPacker::Unpack(pkg, edition()));
    // EF BF BD is U+FFFD in UTF-8, so three bytes of input become five in the file.
    EXPECT_EQ(ReadFile(edition() + "/app.json"), Bytes("{\xEF\xBF\xBD}"));
    EXPECT_EQ(ReadFile(edition() + "/app.dat"), std::vector<uint8_t>{})
        << "an empty section is an empty file";
}

TEST_F(UnPackerTest, ANewPackageReplacesTheFilesOfAnOlderOne) {
    // The larger package goes first: if the second unpack did not truncate or replace app.dat,
    // data of the ten points would remain behind the three.
    ASSERT_TRUE(UnPacker::Unpack(SamplePackage(10), edition()));
    ASSERT_TRUE(UnPacker::Unpack(SamplePackage(3), edition()));
    EXPECT_EQ(ReadFile(edition() + "/app.dat"), SampleDataset(3).features);
    EXPECT_EQ(Entries(edition()), (std::vector<std::string>{"app.dat", "app.json", "app.xml"}));
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{".M7001AR"});
}

// Packages that lie about their lengths or stop short.
TEST_F(UnPackerTest, ABrokenPackageWritesNothingAndLeavesACompleteEditionAlone) {
    const std::vector<uint8_t> good = SamplePackage();
    // Reading just the low byte works because the JSON is 70 bytes long. The table does the same
    // for the XML length, 207 bytes for this sample; text that grows past 255 would break both.
    const uint64_t jsonLength = good[0];
    // Changes the four length bytes at `at` and leaves the key and the data alone, so the header
    // is the one thing wrong with the package.
    auto withLength = [&](size_t at, int32_t length) {
        std::vector<uint8_t> pkg = good;
        auto v = static_cast<uint32_t>(length);
        for (int i = 0; i < 4; ++i) pkg[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return pkg;
    };
    auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + keep); };
    // The second header starts behind the first header and its data, at 5 + 70 = 75. Cutting at 75
    // + 5 + 207 = 287 therefore ends the package exactly where the third header should begin.
    const size_t second = 5 + jsonLength;
    struct Case {
        const char* what;
        std::vector<uint8_t> pkg;
        const char* error;
    } cases[] = {
        {"empty", {}, "section 1 (app.json): its header"},
        {"header cut short", cut(3), "section 1 (app.json): its header"},
        {"first length past the end", withLength(0, 100000), "section 1 (app.json): length 100000"},
        {"negative length", withLength(second, -1), "section 2 (app.xml): negative length -1"},
        {"largest length", withLength(second, 0x7FFFFFFF), "section 2 (app.xml): length 2147483647"},
        {"smallest length", withLength(0, INT32_MIN), "negative length"},
        {"third section missing", cut(second + 5 + good[second]), "section 3 (app.dat): its header"},
        {"third section short by a byte", cut(good.size() - 1), "section 3 (app.dat): length"},
    };

    // The old edition holds short, recognisable contents, so a single file replaced by a broken
    // package would show.
    ASSERT_TRUE(UnPacker::Unpack(
        MakePackage({TestSection{Bytes("old"), 0}, TestSection{Bytes("x"), 0}, TestSection{Bytes("d"), 0}}),
        edition()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(UnPacker::Unpack(c.pkg, edition(), &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(ReadFile(edition() + "/app.json"), Bytes("old"));
        EXPECT_EQ(Entries(edition()), (std::vector<std::string>{"app.dat", "app.json", "app.xml"}));
        EXPECT_EQ(Entries(dir.path), std::vector<std::string>{".M7001AR"});

        // The same broken package again, now with no older folder to protect: this path must not
        // create one, and it passes no error string.
        std::string fresh = dir.path + "/.K3201AR";
        EXPECT_FALSE(UnPacker::Unpack(c.pkg, fresh));
        EXPECT_FALSE(fs::exists(fresh)) << "no folder for an edition that had none";
    }
}

TEST_F(UnPackerTest, AFolderThatCannotTakeTheFilesFailsCleanly) {
    // The temporary stream is closed at the end of this statement, so the file exists before
    // Unpack looks at the path.
    std::ofstream(edition()) << "a file where the folder should be";
    std::string error;
    EXPECT_FALSE(UnPacker::Unpack(SamplePackage(), edition(), &error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    // The obstacle is noticed after the staging folder has been filled, so this also proves that
    // the staging folder is removed.
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{".M7001AR"});
    EXPECT_FALSE(UnPacker::Unpack(SamplePackage(), "", &error));
}

// 200000 points need four targets, 3 * 65536 + 3392. The features section is 12 + 4 * 25 + 200000
// * 12 = 2,400,112 bytes, which the unpacker writes in three blocks, the last one partial.
TEST_F(UnPackerTest, APackageFileUnpacksAsItsBytesDoAndTheCheckKeepsRefusedFilesOut) {
    // Big enough to take several blocks of the file reader.
    const std::vector<uint8_t> pkg = SamplePackage(200000);
    const std::string file = dir.path + "/package.k";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(pkg.data()), static_cast<std::streamsize>(pkg.size()));
    std::string error;
    ASSERT_TRUE(UnPacker::UnpackFile(file, edition(), &error)) << error;
    ASSERT_TRUE(UnPacker::Unpack(pkg, dir.path + "/.K3201AR", &error)) << error;
    for (const char* name : UnPacker::kFileNames)
        EXPECT_EQ(ReadFile(edition() + "/" + name), ReadFile(dir.path + "/.K3201AR/" + name)) << name;
    // The loop above shows that both readers agree; this compares the result with the data that
    // went in.
    EXPECT_EQ(ReadFile(edition() + "/app.dat"), SampleDataset(200000).features);

    // The check sees the new files before they take the edition's place; refused, they go.
    std::string checked;
    std::vector<uint8_t> checkedDat;
    // The files are read inside the callback because the staging folder is deleted once it returns
    // false. The message quotes that folder on purpose, to test the renaming in the error.
    auto refuse = [&](const std::string& folder, std::string& why) {
        checked = folder;
        checkedDat = ReadFile(folder + "/app.dat");
        why = folder + "/app.xml: not ours";
        return false;
    };
    const std::vector<uint8_t> before = ReadFile(edition() + "/app.dat");
    EXPECT_FALSE(UnPacker::UnpackFile(file, edition(), &error, refuse));
    EXPECT_NE(checked, edition());
    EXPECT_EQ(checkedDat, SampleDataset(200000).features);
    EXPECT_EQ(error, edition() + "/app.xml: not ours") << "named after the edition, not the staging folder";
    EXPECT_EQ(ReadFile(edition() + "/app.dat"), before);
    EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{".K3201AR", ".M7001AR", "package.k"}));

    // Here the package cannot be opened, so the error comes from UnpackFile itself and names the
    // package instead of a section.
    EXPECT_FALSE(UnPacker::UnpackFile(dir.path + "/missing.k", edition(), &error));
    EXPECT_NE(error.find("missing.k"), std::string::npos) << error;
}

TEST_F(UnPackerTest, GetRangeCopiesOnlyRangesInside) {
    // With five bytes, {5, 0} starts exactly at the end and is valid but empty, while {4, 2}
    // reaches one byte too far. The INT64_MAX rows would overflow if start and length were simply
    // added.
    std::vector<uint8_t> bytes{10, 11, 12, 13, 14};
    struct Case {
        int64_t start, length;
        std::vector<uint8_t> expected;
    } cases[] = {
        {0, 5, {10, 11, 12, 13, 14}}, {1, 3, {11, 12, 13}}, {5, 0, {}}, {4, 2, {}}, {-1, 2, {}}, {2, -1, {}},
        {INT64_MAX, 2, {}},           {2, INT64_MAX, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnPacker::GetRange(bytes, c.start, c.length), c.expected) << c.start << "+" << c.length;
}

}  // namespace
