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

void Replace(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

void PutF32(std::string& bytes, size_t at, float value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

}  // namespace

TEST(DatasetReader, BrokenPairsAreRefusedNamingTheFile) {
    TempDir temp;
    const fs::path xml = fs::path(temp.path) / "Set.xml";
    const fs::path dat = fs::path(temp.path) / "Set.dat";
    // Name "Front" (5 bytes): its size starts at byte 19, its point count at 31, its points at 35.
    const std::vector<TrackingTarget> targets = {DatasetWriter::MakeTarget("Front", 3),
                                                 DatasetWriter::MakeTarget("Back", 3)};
    const struct {
        const char* what;
        std::function<void(std::string& xmlText, std::string& datBytes)> damage;
        const char* file;  // the one the error names
        const char* says;
    } rows[] = {
        {"not XML", [](std::string& x, std::string&) { x = "<TrackingDataset"; }, "Set.xml", "not XML"},
        {"other root",
         [](std::string& x, std::string&) {
             Replace(x, "<TrackingDataset ", "<Dataset "), Replace(x, "</TrackingDataset>", "</Dataset>");
         },
         "Set.xml", "<Dataset>, not <TrackingDataset>"},
        {"version", [](std::string& x, std::string&) { Replace(x, "version=\"1\"", "version=\"2\""); },
         "Set.xml", "version \"2\""},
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
             size_t at = x.find("    <ObjectTarget name=\"Back\"");
             x.erase(at, x.find('\n', at) - at + 1);
         },
         "Set.dat", "2 targets, but"},
    };
    for (const auto& row : rows) {
        std::string error;
        ASSERT_TRUE(DatasetWriter::Write(temp.path, "Set", targets, error)) << error;
        std::string xmlText = ReadFile(xml), datBytes = ReadFile(dat);
        row.damage(xmlText, datBytes);
        WriteFile(xml, xmlText);
        WriteFile(dat, datBytes);
        TrackingDataset dataset;
        EXPECT_FALSE(DatasetReader::Read(xml.string(), dataset, error)) << row.what;
        EXPECT_NE(error.find(row.file), std::string::npos) << row.what << ": " << error;
        EXPECT_NE(error.find(row.says), std::string::npos) << row.what << ": " << error;
    }
}

TEST(DatasetReader, BuiltInDatasetsAreWellFormedAndSmall) {
    const fs::path folder = fs::path(DefaultResourcesPath()) / "TrackingData";
    for (const char* name : {"DemoGlobe_OT", "DemoGlobe_v1", "Globe32_OT", "Globe32", "PoliticalGlobe_OT",
                             "PoliticalGlobe", "TerrainGlobe_OT", "StarGlobe_OT", "EnglishGlobe_OT"}) {
        TrackingDataset dataset;
        std::string error;
        ASSERT_TRUE(DatasetReader::Read((folder / (std::string(name) + ".xml")).string(), dataset, error))
            << error;
        EXPECT_EQ(dataset.dataFile, std::string(name) + ".dat");
        ASSERT_EQ(dataset.targets.size(), 2u) << name;
        EXPECT_EQ(dataset.targets[0].name, "Earth_Front");
        EXPECT_EQ(dataset.targets[1].name, "Earth_Back");
        EXPECT_FALSE(dataset.targets[0].points.empty());
        EXPECT_LT(fs::file_size(folder / dataset.dataFile), 8u * 1024) << name;
    }
}
