/*
 * Exercises DatasetReader::Read on real files: pairs that DatasetWriter writes and a test then
 * damages, the datasets kept in the resources folder, and intact pairs of versions 1 and 2. The
 * damage tests are tables whose rows hold a function that edits the XML text or the feature bytes
 * and the words the error must contain, so a new case is one more row. Their byte offsets rest on
 * the layout of DatasetWriter::FeatureBytes and on a first target named "Front"; changing either
 * moves them.
 */
#include "platform/tracking/DatasetReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/runtime/Runtime.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/DatasetWriter.h"

namespace fs = std::filesystem;

namespace {

// Changes the first match only: where both entries hold the text, as with features="3", the edit
// lands on Front's. A text that is not found fails the test, because the file would stay whole and
// the row would prove nothing. The ASSERT leaves this function only, not the test that called it.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Overwrites 4 bytes in place and never grows the string, so `at` + 4 must lie within it. The
// bytes go in the machine's own order, which matches the file's low-byte-first floats on a
// little-endian machine.
void PutF32(std::string& bytes, size_t at, float value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

}  // namespace

// The offsets used below follow from the version 1 layout: a header of 12 bytes (magic, version,
// target count), a name length of 2 and the 5 letters of "Front" give 12 + 2 + 5 = 19 for the
// size; its three floats end at 31, and the 4-byte point count ends at 35.
TEST(DatasetReader, BrokenPairsAreRefusedNamingTheFile) {
    TempDir temp;
    const fs::path xml = fs::path(temp.path) / "Set.xml";
    const fs::path dat = fs::path(temp.path) / "Set.dat";
    // Name "Front" (5 bytes): its size starts at byte 19, its point count at 31, its points at 35.
    const std::vector<TrackingTarget> targets = {DatasetWriter::MakeTarget("Front", 3),
                                                 DatasetWriter::MakeTarget("Back", 3)};
    // Half of the faults sit in one file alone and half in a disagreement between the two. For the
    // latter the reader blames Set.dat, as when the XML says 4 features and the data holds 3, or
    // when the width is 142.5 in one and 100 in the other.
    const struct {
        const char* what;
        std::function<void(std::string& xmlText, std::string& datBytes)> damage;
        const char* file;  // the one the error names
        const char* says;
    } rows[] = {
        {"not XML", [](std::string& x, std::string&) { x = "<TrackingDataset"; }, "Set.xml", "not XML"},
        {"other root",
         [](std::string& x, std::string&) {
             // Both the opening and the closing tag change, so the text is still well-formed XML
             // and the reader gets as far as judging the root's name.
             Replace(x, "<TrackingDataset ", "<Dataset "), Replace(x, "</TrackingDataset>", "</Dataset>");
         },
         "Set.xml", "<Dataset>, not <TrackingDataset>"},
        {"version", [](std::string& x, std::string&) { Replace(x, "version=\"1\"", "version=\"3\""); },
         "Set.xml", "version \"3\" is not 1 or 2"},
        {"data file outside", [](std::string& x, std::string&) { Replace(x, "Set.dat", "../Set.dat"); },
         "Set.xml", "dataFile \"../Set.dat\""},
        {"missing data file", [](std::string& x, std::string&) { Replace(x, "Set.dat", "Other.dat"); },
         "Other.dat", "cannot open"},
        {"size", [](std::string& x, std::string&) { Replace(x, "142.5 142.5 142.5", "142.5 142.5"); },
         "Set.xml", "not three positive numbers"},
        {"twice", [](std::string& x, std::string&) { Replace(x, "\"Back\"", "\"Front\""); }, "Set.xml",
         "used twice"},
        {"magic", [](std::string&, std::string& d) { d[0] = 'X'; }, "Set.dat", "no \"GTDS\""},
        {"cut short", [](std::string&, std::string& d) { d.resize(d.size() - 1); }, "Set.dat",
         "points do not fit"},
        {"trailing", [](std::string&, std::string& d) { d += '\0'; }, "Set.dat",
         "1 bytes after the last target"},
        {"off the sphere", [](std::string&, std::string& d) { PutF32(d, 35, 2.0f); }, "Set.dat",
         "not on the unit sphere"},
        {"count", [](std::string& x, std::string&) { Replace(x, "features=\"3\"", "features=\"4\""); },
         "Set.dat", "differs from its entry"},
        {"sizes disagree", [](std::string&, std::string& d) { PutF32(d, 19, 100.0f); }, "Set.dat",
         "differs from its entry"},
        {"one target less",
         [](std::string& x, std::string&) {
             // Erases Back's whole line with its line break (hence the + 1), leaving an XML with
             // one target over a feature file with two.
             size_t at = x.find("    <ObjectTarget name=\"Back\"");
             x.erase(at, x.find('\n', at) - at + 1);
         },
         "Set.dat", "2 targets, but"},
    };
    for (const auto& row : rows) {
        std::string error;
        // Each row starts from a freshly written pair, so the damage of one row cannot reach the
        // next.
        ASSERT_TRUE(DatasetWriter::Write(temp.path, "Set", targets, error)) << error;
        std::string xmlText = ReadFile(xml), datBytes = ReadFile(dat);
        row.damage(xmlText, datBytes);
        WriteFile(xml, xmlText);
        WriteFile(dat, datBytes);
        TrackingDataset dataset;
        // `error` may hold anything only after a refusal, so the two searches below depend on this
        // call failing; `what` in the messages tells which row it was.
        EXPECT_FALSE(DatasetReader::Read(xml.string(), dataset, error)) << row.what;
        EXPECT_NE(error.find(row.file), std::string::npos) << row.what << ": " << error;
        EXPECT_NE(error.find(row.says), std::string::npos) << row.what << ": " << error;
    }
}

// Guards the files in the resources folder rather than the reader's logic: a dataset regenerated
// with other target names, another order, too few points or without descriptors fails here.
TEST(DatasetReader, BuiltInDatasetsAreWellFormedAndDescribed) {
    const fs::path folder = fs::path(DefaultResourcesPath()) / "TrackingData";
    for (const char* name : {"DemoGlobe_OT", "DemoGlobe_v1", "Globe32_OT", "Globe32", "PoliticalGlobe_OT",
                             "PoliticalGlobe", "TerrainGlobe_OT", "StarGlobe_OT", "EnglishGlobe_OT"}) {
        TrackingDataset dataset;
        std::string error;
        // An ASSERT ends the whole test, so the names after the first unreadable dataset are not
        // looked at in that run.
        ASSERT_TRUE(DatasetReader::Read((folder / (std::string(name) + ".xml")).string(), dataset, error))
            << error;
        EXPECT_EQ(dataset.dataFile, std::string(name) + ".dat");
        // Must stop the test when it fails, since the lines below index targets 0 and 1.
        ASSERT_EQ(dataset.targets.size(), 2u) << name;
        EXPECT_EQ(dataset.targets[0].name, "Earth_Front");
        EXPECT_EQ(dataset.targets[1].name, "Earth_Back");
        // Made from the political globe's picture: points with ORB descriptors on both hemispheres.
        EXPECT_EQ(dataset.descriptorKind, DescriptorKind::Orb) << name;
        EXPECT_GE(dataset.targets[0].points.size(), 1000u) << name;
        EXPECT_GE(dataset.targets[1].points.size(), 1000u) << name;
        // The points alone take 12 bytes each, so two targets with 1000 points need at least
        // 24,000 bytes before any descriptor; the limit of 262,144 keeps the files small while
        // leaving room for both.
        EXPECT_LT(fs::file_size(folder / dataset.dataFile), 256u * 1024) << name;
    }
}

namespace {

// Two targets with 3 points each and a descriptor of 5 bytes per point, 0x10 + point index.
TrackingDataset DescribedSet() {
    TrackingDataset dataset;
    dataset.descriptorKind = DescriptorKind::Akaze;
    dataset.descriptorBytes = 5;
    for (const char* name : {"Front", "Back"}) {
        TrackingTarget target = DatasetWriter::MakeTarget(name, 3);
        // i / 5 is the index of the point a byte belongs to: bytes 0 to 4 are 0x10, 5 to 9 are
        // 0x11 and 10 to 14 are 0x12. A reader that shifts or reorders descriptors therefore gives
        // visibly wrong values.
        for (size_t i = 0; i < target.points.size() * 5; ++i) target.descriptors.push_back(0x10 + i / 5);
        dataset.targets.push_back(target);
    }
    return dataset;
}

}  // namespace

// The version is not chosen by the caller: a list of bare targets is written as version 1, a
// dataset with a descriptor kind as version 2.
TEST(DatasetReader, VersionOneAndTwoBothLoad) {
    TempDir temp;
    std::string error;
    ASSERT_TRUE(DatasetWriter::Write(temp.path, "Plain", {DatasetWriter::MakeTarget("Front", 3)}, error));
    ASSERT_TRUE(DatasetWriter::Write(temp.path, "Described", DescribedSet(), error)) << error;
    EXPECT_NE(ReadFile(fs::path(temp.path) / "Plain.xml").find("version=\"1\""), std::string::npos);
    EXPECT_NE(
        ReadFile(fs::path(temp.path) / "Described.xml")
            .find("version=\"2\" dataFile=\"Described.dat\" descriptor=\"AKAZE\" descriptorBytes=\"5\""),
        std::string::npos);

    TrackingDataset plain, described;
    ASSERT_TRUE(DatasetReader::Read(temp.path + "/Plain.xml", plain, error)) << error;
    EXPECT_EQ(plain.descriptorKind, DescriptorKind::None);
    EXPECT_TRUE(plain.targets[0].descriptors.empty());
    ASSERT_TRUE(DatasetReader::Read(temp.path + "/Described.xml", described, error)) << error;
    EXPECT_EQ(described.descriptorKind, DescriptorKind::Akaze);
    EXPECT_EQ(described.descriptorBytes, 5u);
    ASSERT_EQ(described.targets.size(), 2u);
    // 3 points of 5 bytes make 15 bytes, and the last of them belongs to point 2, so it must be
    // 0x10 + 2.
    for (const TrackingTarget& target : described.targets) {
        ASSERT_EQ(target.descriptors.size(), 15u);
        EXPECT_EQ(target.descriptors[14], 0x12) << "descriptors keep the points' order";
    }
    // Header 16, per target: name 2 + n, size 12, count 4, points 36, descriptor count 4, descriptors 15.
    EXPECT_EQ(ReadFile(fs::path(temp.path) / "Described.dat").size(), 16u + (7 + 71) + (6 + 71));
}

// Version 2 adds the descriptor kind at byte 12 and its length at byte 14, so the first target
// begins at 16 instead of 12. Front's 3 points then fill bytes 39 to 74, with the descriptor count
// right behind them.
TEST(DatasetReader, DamagedVersionTwoIsRefused) {
    TempDir temp;
    const fs::path xml = fs::path(temp.path) / "Set.xml";
    const fs::path dat = fs::path(temp.path) / "Set.dat";
    // "Front": its point count at byte 35, its descriptor count at 75, its descriptors at 79.
    const struct {
        // The cuts are chosen by those offsets: 14 bytes end before the descriptor length, and 76
        // leave one byte of the four that hold the count at 75. Rows setting d[12], d[14] or d[75]
        // change only the low byte of a number, which is enough for values this small.
        const char* what;
        std::function<void(std::string& xmlText, std::string& datBytes)> damage;
        const char* says;
    } rows[] = {
        {"fewer descriptors than points", [](std::string&, std::string& d) { d[75] = 2; },
         "2 descriptors for 3 points"},
        {"truncated in the descriptors", [](std::string&, std::string& d) { d.resize(d.size() - 1); },
         "3 descriptors do not fit"},
        {"truncated at the descriptor count", [](std::string&, std::string& d) { d.resize(76); },
         "cut short at byte 75"},
        {"truncated in the header", [](std::string&, std::string& d) { d.resize(14); },
         "cut short in the header"},
        {"unknown kind", [](std::string&, std::string& d) { d[12] = 9; }, "descriptor kind 9 of 5 bytes"},
        {"zero length", [](std::string&, std::string& d) { d[14] = 0; }, "descriptor kind 2 of 0 bytes"},
        {"kind differs from the XML", [](std::string& x, std::string&) { Replace(x, "AKAZE", "ORB"); },
         "its descriptors (AKAZE, 5 bytes) are not those"},
        {"length differs from the XML",
         [](std::string& x, std::string&) { Replace(x, "descriptorBytes=\"5\"", "descriptorBytes=\"6\""); },
         "are not those"},
        {"XML without the length",
         [](std::string& x, std::string&) { Replace(x, "descriptorBytes=\"5\"", "descriptorBytes=\"\""); },
         "descriptorBytes \"\" is not a length"},
        {"XML with an unknown kind", [](std::string& x, std::string&) { Replace(x, "AKAZE", "SIFT"); },
         "descriptor \"SIFT\" is not ORB, AKAZE or BRISK"},
        {"version 1 XML over version 2 features",
         [](std::string& x, std::string&) { Replace(x, "version=\"2\"", "version=\"1\""); }, "are not those"},
    };
    for (const auto& row : rows) {
        std::string error;
        ASSERT_TRUE(DatasetWriter::Write(temp.path, "Set", DescribedSet(), error)) << error;
        std::string xmlText = ReadFile(xml), datBytes = ReadFile(dat);
        // Proves that offset 75 still holds Front's descriptor count before a row relies on it;
        // after a layout change this fails with a clear message instead of many puzzling ones.
        ASSERT_EQ(datBytes[75], 3) << "the layout the rows damage";
        row.damage(xmlText, datBytes);
        WriteFile(xml, xmlText);
        WriteFile(dat, datBytes);
        TrackingDataset dataset;
        EXPECT_FALSE(DatasetReader::Read(xml.string(), dataset, error)) << row.what;
        EXPECT_NE(error.find(row.says), std::string::npos) << row.what << ": " << error;
    }
}
