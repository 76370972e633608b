/*
 * Checks DatasetWriter from three sides: pairs it writes are read back through DatasetReader, its
 * refusals are matched by message, and the globe-content program is run as a separate process and
 * compared with the library byte for byte. The points are a fixed function of the names, so the
 * exact comparisons and the statistical one give the same result on every run.
 */
#include "tools/globe-content/DatasetWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/tracking/DatasetReader.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Finds the program relative to the running test binary, through Linux's /proc, so the test does
// not depend on the current directory.
std::string ToolPath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "tools/globe-content/globe-content").string();
}

}  // namespace

TEST(DatasetWriter, WritesAPairTheReaderTakesBack) {
    TempDir temp;
    std::vector<TrackingTarget> targets = {DatasetWriter::MakeTarget("Earth_Front", 64, "Globe32"),
                                           DatasetWriter::MakeTarget("Earth_Back", 10, "Globe32")};
    // Three different lengths reveal swapped axes, which the default cube could not. Exact
    // comparison below is sound because the XML holds the shortest text that reads back as the
    // same float.
    targets[1].size = {100.25f, 142.5f, 3.0f};
    std::string error;
    ASSERT_TRUE(DatasetWriter::Write(temp.path, "Globe32", targets, error)) << error;

    TrackingDataset read;
    ASSERT_TRUE(DatasetReader::Read(temp.path + "/Globe32.xml", read, error)) << error;
    EXPECT_EQ(read.dataFile, "Globe32.dat");
    ASSERT_EQ(read.targets.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.targets[i].name, targets[i].name);
        EXPECT_EQ(read.targets[i].size, targets[i].size);
        EXPECT_EQ(read.targets[i].points, targets[i].points);
    }
    // The header takes 12 bytes; a target takes 2 for the name's length, the name, 12 for the
    // size, 4 for the count and 12 per point. That is 12 + 797 + 148 = 957.
    EXPECT_EQ(ReadFile(fs::path(temp.path) / "Globe32.dat").size(),
              12u + (2 + 11 + 12 + 4 + 64 * 12) + (2 + 10 + 12 + 4 + 10 * 12));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 2)
        << "no temporary file is left";
}

TEST(DatasetWriter, PointsAreFixedPerNameAndSpreadOverTheSphere) {
    TrackingTarget a = DatasetWriter::MakeTarget("Earth_Front", 200, "Globe32");
    // Equal names give equal points, and changing either the target's or the dataset's name gives
    // others.
    EXPECT_EQ(a.points, DatasetWriter::MakeTarget("Earth_Front", 200, "Globe32").points);
    EXPECT_NE(a.points, DatasetWriter::MakeTarget("Earth_Back", 200, "Globe32").points);
    EXPECT_NE(a.points, DatasetWriter::MakeTarget("Earth_Front", 200, "StarGlobe_OT").points);
    ASSERT_EQ(a.points.size(), 200u);
    // One coordinate of an even direction has a variance of 1/3, so the mean of 200 strays by
    // about 0.04. The limit of 0.2 is some five times that.
    double mean[3] = {0, 0, 0};
    for (const auto& p : a.points) {
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 1e-6);
        for (int i = 0; i < 3; ++i) mean[i] += p[i] / 200.0;
    }
    // Uniform directions average out near the centre; a bias to one side would not.
    for (double m : mean) EXPECT_LT(std::fabs(m), 0.2);
}

// Each row breaks one rule of Write or Check: no targets, a repeated name, a space in a name, a
// path as the dataset's name, and one point over the limit.
TEST(DatasetWriter, RefusesWhatTheReaderWouldNot) {
    TempDir temp;
    TrackingTarget front = DatasetWriter::MakeTarget("Earth_Front", 4);
    const struct {
        std::string base;
        std::vector<TrackingTarget> targets;
        const char* says;
    } rows[] = {
        {"Set", {}, "1 to 1024 targets"},
        {"Set", {front, front}, "\"Earth_Front\" is named twice"},
        {"Set", {DatasetWriter::MakeTarget("Earth Front", 4)}, "target \"Earth Front\": not a usable name"},
        {"../Set", {front}, "dataset name \"../Set\""},
        {"Set",
         {DatasetWriter::MakeTarget("Big", TrackingDataset::kMaxPoints + 1)},
         "more than 65536 points"},
    };
    for (const auto& row : rows) {
        std::string error;
        EXPECT_FALSE(DatasetWriter::Write(temp.path, row.base, row.targets, error)) << row.says;
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
    }
    // Holds for all rows together: refusal comes before the first file is written.
    EXPECT_TRUE(fs::is_empty(temp.path));
}

TEST(GlobeContentTool, DatasetCommandWritesAndChecks) {
    // The program is a separate build target, so its absence skips the test instead of failing it.
    if (!fs::exists(ToolPath())) GTEST_SKIP() << "build the globe-content target first";
    TempDir temp;
    fs::path log = fs::path(temp.path) / "log.txt";
    // Returns the exit code, or -1 if the process did not exit normally. Each run overwrites the
    // log with both output streams, so reading it shows the last command only.
    auto run = [&](const std::string& args) {
        int status = std::system((ToolPath() + " " + args + " >'" + log.string() + "' 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    fs::path out = fs::path(temp.path) / "out";
    ASSERT_EQ(run("dataset StarGlobe_OT " + out.string() + " --targets Sky_North,Sky_South --points 8"), 0)
        << ReadFile(log);

    // The command is the library's writer: the same names give the same bytes.
    fs::path lib = fs::path(temp.path) / "lib";
    std::string error;
    ASSERT_TRUE(DatasetWriter::Write(lib.string(), "StarGlobe_OT",
                                     {DatasetWriter::MakeTarget("Sky_North", 8, "StarGlobe_OT"),
                                      DatasetWriter::MakeTarget("Sky_South", 8, "StarGlobe_OT")},
                                     error));
    for (const char* file : {"StarGlobe_OT.xml", "StarGlobe_OT.dat"})
        EXPECT_EQ(ReadFile(out / file), ReadFile(lib / file)) << file;

    EXPECT_EQ(run("dataset --check " + (out / "StarGlobe_OT.xml").string()), 0) << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("well-formed, 2 targets"), std::string::npos) << ReadFile(log);
    // One appended byte makes the pair invalid: the check then exits with 1, while the command
    // lines below, one lacking a folder and one asking for more than 65536 points, exit with 2.
    std::ofstream(out / "StarGlobe_OT.dat", std::ios::app) << "x";
    EXPECT_EQ(run("dataset --check " + (out / "StarGlobe_OT.xml").string()), 1);
    EXPECT_NE(ReadFile(log).find("1 bytes after the last target"), std::string::npos) << ReadFile(log);
    EXPECT_EQ(run("dataset OnlyAName"), 2);
    EXPECT_EQ(run("dataset X " + out.string() + " --points 70000"), 2);
}
