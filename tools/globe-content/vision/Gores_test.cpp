#include "tools/globe-content/vision/Gores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include <opencv2/imgcodecs.hpp>

#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/vision/CommandTesting.h"
#include "tools/globe-content/vision/VisionCommands.h"

namespace fs = std::filesystem;

namespace {

// A map whose 12 sectors of 30° of longitude each have a colour of their own, red 100 in the even
// ones and 50 in the odd ones.
cv::Mat Sectors() {
    // Fine enough that the blending across a sector's edge takes well under a pixel of the sheet.
    cv::Mat map(1800, 3600, CV_8UC3);
    for (int x = 0; x < 3600; ++x)
        map.col(x).setTo(cv::Scalar(20 * (x / 300), 200 - 10 * (x / 300), x / 300 % 2 ? 50 : 100));
    return map;
}

// The first gore's width along a row: its pixels of the first sector's red, inside its cutting
// line, which takes a pixel or two of each edge.
int GoreWidthAt(const cv::Mat& sheet, int y) {
    int count = 0;
    for (int x = 0; x < sheet.cols / 12 + 60; ++x) count += sheet.at<cv::Vec3b>(y, x)[2] == 100;
    return count;
}

}  // namespace

TEST(Gores, TwelveGoresOfTheGlobesSizeAt300Dpi) {
    // What the cutting line may take of a gore's width.
    const double kLine = 4.0;
    const double d = 142.5, ppm = 300 / 25.4;
    cv::Mat map = Sectors();
    cv::Mat sheet = Gores::Draw(map, d);
    const int margin = static_cast<int>(std::lround(5 * ppm));
    EXPECT_EQ(sheet.cols, static_cast<int>(std::ceil(std::numbers::pi * d * ppm)) + 2 * margin);
    EXPECT_EQ(sheet.rows, static_cast<int>(std::ceil(std::numbers::pi * d / 2 * ppm)) + 2 * margin);

    const double radius = d / 2 * ppm;
    const double equator = margin + std::numbers::pi * radius / 2;
    auto rowAt = [&](double latDegrees) {
        return static_cast<int>(std::lround(equator - latDegrees * std::numbers::pi / 180 * radius));
    };
    // pi·d/12 at the equator, half of it at 60°, nothing near the poles.
    EXPECT_NEAR(GoreWidthAt(sheet, rowAt(0)), std::numbers::pi * d / 12 * ppm, kLine);
    EXPECT_NEAR(GoreWidthAt(sheet, rowAt(60)), std::numbers::pi * d / 24 * ppm, kLine);
    EXPECT_NEAR(GoreWidthAt(sheet, rowAt(-60)), std::numbers::pi * d / 24 * ppm, kLine);
    EXPECT_NEAR(GoreWidthAt(sheet, rowAt(89.5)),
                std::numbers::pi * d / 12 * ppm * std::cos(89.5 * CV_PI / 180), kLine);
    EXPECT_EQ(GoreWidthAt(sheet, margin - 2), 0);

    // Gore k shows the k-th 30° of longitude from 180° W, up to its cutting line.
    const double goreWidth = std::numbers::pi * d / 12 * ppm;
    for (int k = 0; k < 12; ++k)
        for (double at : {0.2, 0.5, 0.8}) {
            int x = static_cast<int>(margin + (k + at) * goreWidth);
            EXPECT_EQ(sheet.at<cv::Vec3b>(rowAt(30), x), map.at<cv::Vec3b>(900, 300 * k + 150))
                << k << " " << at;
        }
}

TEST(Gores, TheCommandPrintsAt300DpiAndRefusesBadInput) {
    TempDir temp;
    fs::path map = fs::path(temp.path) / "map.png", square = fs::path(temp.path) / "square.png";
    fs::path out = fs::path(temp.path) / "gores.png";
    ASSERT_TRUE(cv::imwrite(map.string(), Sectors()));
    ASSERT_TRUE(cv::imwrite(square.string(), cv::Mat(100, 100, CV_8UC3, cv::Scalar::all(90))));
    ASSERT_EQ(VisionCommands::Gores({map.string(), out.string(), "--diameter-mm", "50"}), 0);
    cv::Mat sheet = cv::imread(out.string());
    EXPECT_NEAR(sheet.cols, std::numbers::pi * 50 / 25.4 * 300 + 2 * 59, 2);
    // pHYs: 11811 pixels per metre both ways (0x00002E23), the unit the metre.
    std::string png = ReadFile(out);
    EXPECT_EQ(png.find("pHYs"), 37u);
    EXPECT_EQ(png.substr(41, 9), std::string("\0\0\x2e\x23\0\0\x2e\x23\x01", 9));

    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } rows[] = {
        {{square.string(), out.string()}, 1, "100 x 100, not twice as wide as high"},
        {{map.string(), out.string(), "--diameter-mm", "10"},
         2,
         "--diameter-mm needs a diameter from 20 to 300 mm"},
        {{map.string(), out.string(), "--diameter-mm", "big"}, 2, "--diameter-mm needs a diameter"},
        {{map.string(), (fs::path(temp.path) / "gores.pdf").string()}, 2, "gores writes a .png file"},
        {{map.string()}, 2, "gores needs MAP.png and OUT.png"},
    };
    for (const auto& row : rows) {
        std::string said;
        EXPECT_EQ(RunCommand(VisionCommands::Gores, row.args, said), row.code) << row.says;
        EXPECT_NE(said.find(row.says), std::string::npos) << said;
    }
}
