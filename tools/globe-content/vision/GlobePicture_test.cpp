/*
 * Checks the neighbour search and colouring on small hand-made data, then the finished map and the
 * command that writes it on the installed outline, name and font files. The map tests compare
 * single pixels for exact colours, so they depend on sample points that no grid line, border,
 * coast ring or label touches. The command test works in a temporary folder and also checks what
 * is left there after refused calls.
 */
#include "tools/globe-content/vision/GlobePicture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/vision/CommandTesting.h"
#include "tools/globe-content/vision/MapColouring.h"
#include "tools/globe-content/vision/VisionCommands.h"

namespace fs = std::filesystem;

namespace {

// Takes the pixel containing the point, rounding down: at width 1024, (4, 46) is column 523, row
// 125. Longitude 180 or latitude -90 would fall just outside the picture.
cv::Vec3b At(const cv::Mat& map, double lon, double lat) {
    int x = static_cast<int>((lon + 180.0) / 360.0 * map.cols),
        y = static_cast<int>((90.0 - lat) / 180.0 * map.rows);
    return map.at<cv::Vec3b>(y, x);
}

}  // namespace

TEST(MapColouring, NeighboursAcrossTheSeamAndNoTwoAlike) {
    // Country 1 spans both edges of the picture, so it touches 2 and 3 on the left and 4 on the
    // right; 3 lies 2 px below 2 (a hairline gap still makes neighbours), 4 lies 7 px from 2 (not).
    cv::Mat ids(8, 40, CV_32S, cv::Scalar(0));
    // Rect takes x, y, width and height, so country 1 fills columns 0 to 3 and, below, 36 to 39
    // under the same id. Its neighbour set must therefore gather from both sides.
    ids(cv::Rect(0, 0, 4, 8)).setTo(1);
    ids(cv::Rect(36, 0, 4, 8)).setTo(1);
    ids(cv::Rect(4, 0, 10, 4)).setTo(2);
    ids(cv::Rect(4, 5, 10, 3)).setTo(3);
    ids(cv::Rect(20, 0, 16, 1)).setTo(4);
    auto neighbours = MapColouring::Neighbours(ids, 4);
    // The sets hold indices, one less than the ids in the picture: {1, 2, 3} stands for countries
    // 2, 3 and 4.
    EXPECT_EQ(neighbours[0], (std::set<int>{1, 2, 3}));
    EXPECT_EQ(neighbours[1], (std::set<int>{0, 2}));
    EXPECT_EQ(neighbours[3], (std::set<int>{0}));

    // A wheel: a hub and a ring of five needs four colours; greedy by degree finds them.
    std::vector<std::set<int>> wheel(6);
    for (int i = 1; i <= 5; ++i) {
        // Node 0 is the hub; 5 % 5 + 1 gives 1, which closes the ring.
        int next = i % 5 + 1;
        for (auto [a, b] : {std::pair{0, i}, std::pair{i, next}}) wheel[a].insert(b), wheel[b].insert(a);
    }
    // The limit of 6 leaves two spare colours, and the checks ask only that linked nodes differ
    // and that a second run agrees.
    std::vector<int> colour = MapColouring::Colour(wheel, 6);
    for (size_t a = 0; a < wheel.size(); ++a)
        for (int b : wheel[a]) EXPECT_NE(colour[a], colour[b]) << a << " and " << b;
    EXPECT_EQ(colour, MapColouring::Colour(wheel, 6));
}

TEST(GlobePicture, APoliticalMapFromTheRealOutlines) {
    GlobePicture::Options options;
    options.width = 1024;
    cv::Mat map, again;
    std::string error;
    ASSERT_TRUE(GlobePicture::Draw(options, map, error)) << error;
    ASSERT_EQ(map.type(), CV_8UC3);
    EXPECT_EQ(map.cols, 1024);
    EXPECT_EQ(map.rows, 512);

    // Must be plain open sea, since the land checks and the row counts below compare with exactly
    // this colour.
    const cv::Vec3b sea = At(map, -140, -20);
    // Inland points of neighbours, away from borders, labels and grid lines.
    const struct {
        const char* a;
        double lonA, latA;
        const char* b;
        double lonB, latB;
    } pairs[] = {
        {"France", 4, 46, "Spain", -4, 39},
        {"France", 4, 46, "Germany", 11, 49},
        {"China", 92, 33, "Mongolia", 99, 47},
        {"China", 92, 33, "India", 77, 22},
        {"Brazil", -48, -8, "Bolivia", -63, -18},
        {"Russia", 50, 62, "Kazakhstan", 68, 47},
        {"Canada", -110, 62, "United States", -100, 38},
    };
    for (const auto& pair : pairs) {
        cv::Vec3b a = At(map, pair.lonA, pair.latA), b = At(map, pair.lonB, pair.latB);
        EXPECT_NE(a, sea) << pair.a << " is land";
        EXPECT_NE(b, sea) << pair.b << " is land";
        // A sample that fell on a border or label would differ from its partner whatever the fills
        // were, and so hide two neighbours sharing a colour.
        EXPECT_NE(a, b) << pair.a << " and " << pair.b << " are neighbours in one colour";
    }
    // Antarctica closes through the pole: the bottom row is land, the top row (the Arctic) sea.
    auto seaInRow = [&](int y) {
        int count = 0;
        // Counts only the exact sea colour. Grid lines and coast rings are left out, which is why
        // the top row is asked for just over half its width.
        for (int x = 0; x < map.cols; ++x) count += map.at<cv::Vec3b>(y, x) == sea;
        return count;
    };
    EXPECT_EQ(seaInRow(511), 0);
    EXPECT_GT(seaInRow(0), map.cols / 2);

    ASSERT_TRUE(GlobePicture::Draw(options, again, error)) << error;
    // The infinity norm is the largest difference in any channel, so 0 means the two pictures are
    // identical.
    EXPECT_EQ(cv::norm(map, again, cv::NORM_INF), 0) << "the same data draw the same pixels";
}

TEST(GlobePicture, TheCommandWritesThePictureAndItsSourcesAndRefusesBadOptions) {
    TempDir temp;
    fs::path out = fs::path(temp.path) / "globe.png";
    ASSERT_EQ(VisionCommands::GlobePicture({out.string(), "--width", "512"}), 0);
    cv::Mat read = cv::imread(out.string());
    EXPECT_EQ(read.size(), cv::Size(512, 256));
    // The command names this file after the picture, with .sources.txt in place of .png.
    std::string sources = ReadFile(fs::path(temp.path) / "globe.sources.txt");
    for (const char* named : {"gmt-dcw", "LGPL-3+", "iso-codes", "fonts-wqy-microhei"})
        EXPECT_NE(sources.find(named), std::string::npos) << named;

    // Each row is one refused call and a part of its message: an odd width, one below the minimum,
    // one with a trailing letter, a missing value, a wrong extension and no arguments.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } rows[] = {
        {{out.string(), "--width", "1001"}, "--width needs an even number from 256 to 16384"},
        {{out.string(), "--width", "128"}, "--width needs an even number"},
        {{out.string(), "--width", "4k"}, "--width needs an even number"},
        {{out.string(), "--width"}, "--width needs a number"},
        {{(fs::path(temp.path) / "globe.jpg").string()}, "writes a .png file"},
        {{}, "globe-picture needs OUT.png"},
    };
    for (const auto& row : rows) {
        std::string said;
        EXPECT_EQ(RunCommand(VisionCommands::GlobePicture, row.args, said), 2) << row.says;
        EXPECT_NE(said.find(row.says), std::string::npos) << said;
    }
    // The refused calls must leave nothing behind, such as a globe.jpg; only the two files of the
    // first call may be there.
    EXPECT_EQ(FilesIn(temp.path), (std::vector<std::string>{"globe.png", "globe.sources.txt"}));
}
