#include "desktop/Screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/resources/TextureDecoder.h"
#include "testing/EngineFixture.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 3x2 picture whose every pixel differs, rows bottom first as GL reads them.
std::vector<uint8_t> BottomUpPixels() {
    std::vector<uint8_t> px;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) px.insert(px.end(), {uint8_t(10 + x), uint8_t(100 + y), 7, 255});
    return px;
}

TEST(Screenshot, WritesAPngThatReadsBackAsTheFramebuffer) {
    TempDir dir;
    // Flipping for the file and decoding (which hands rows bottom first again) gives the same pixels.
    std::string path = dir.path + "/shots/frame.png";
    std::string error;
    ASSERT_TRUE(Screenshot::WritePng(path, 3, 2, BottomUpPixels(), true, error)) << error;
    std::vector<uint8_t> bytes = ReadBytes(path);
    auto tex = DecodeTexture(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->width, 3);
    EXPECT_EQ(tex->height, 2);
    EXPECT_EQ(tex->pixels, BottomUpPixels());

    // Written as given, the rows come back upside down.
    ASSERT_TRUE(Screenshot::WritePng(path, 3, 2, BottomUpPixels(), false, error)) << error;
    bytes = ReadBytes(path);
    tex = DecodeTexture(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->pixels[1], 101) << "the bottom row holds what was the top one";
}

TEST(Screenshot, RefusesWhatItCannotWrite) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(Screenshot::WritePng(dir.path + "/a.png", 3, 2, std::vector<uint8_t>(10), true, error));
    EXPECT_NE(error.find("a.png"), std::string::npos);
    EXPECT_FALSE(Screenshot::WritePng(dir.path + "/b.png", 0, 0, {}, true, error));
    std::ofstream(dir.path + "/file") << "x";
    EXPECT_FALSE(Screenshot::WritePng(dir.path + "/file/c.png", 3, 2, BottomUpPixels(), true, error));
    EXPECT_NE(error.find("c.png"), std::string::npos);
}

}  // namespace
