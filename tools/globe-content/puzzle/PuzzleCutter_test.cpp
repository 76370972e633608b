// Cutting a colour-coded map: each place's pixels make its piece at its box, the board keeps the
// borders and blanks the places, and a place too small to drag stays on the board.
#include "tools/globe-content/puzzle/PuzzleCutter.h"

#include <gtest/gtest.h>

#include "tools/globe-content/puzzle/KgmMap.h"

namespace {

// A 6 x 4 map: water (blue) around two places, "Red" (5 pixels, not a box) and "Green" (1 pixel).
//   . R R . . .
//   . R . . G .
//   . R R . . .
//   . . . . . .
constexpr uint32_t kWater = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00;

std::vector<uint8_t> Map() {
    std::vector<uint32_t> c(24, kWater);
    for (int i : {1, 2, 7, 13, 14}) c[size_t(i)] = kRed;
    c[10] = kGreen;
    std::vector<uint8_t> rgb;
    for (uint32_t v : c) rgb.insert(rgb.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    return rgb;
}

const char* kKgm = R"(<map><mapFile>m.png</mapFile><name>M</name>
  <division><name>Water</name><ignore>yes</ignore><color><red>0</red><green>0</green><blue>255</blue></color></division>
  <division><name>Red</name><color><red>255</red><green>0</green><blue>0</blue></color></division>
  <division><name>Green</name><ignore>allowClickMode</ignore><color><red>0</red><green>255</green><blue>0</blue></color></division>
</map>)";

uint32_t Pixel(const PuzzleCutter::Picture& p, int x, int y) {
    const uint8_t* v = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
    return uint32_t(v[0]) << 16 | uint32_t(v[1]) << 8 | v[2];
}

}  // namespace

TEST(PuzzleCutter, EachPlaceIsOnePieceAtItsBoxAndTheBoardBlanksIt) {
    KgmMap map;
    std::string error;
    ASSERT_TRUE(KgmMap::Parse(kKgm, "m.kgm", map, error)) << error;
    PuzzleCutter::Cut cut;
    ASSERT_TRUE(PuzzleCutter::Make(6, 4, Map(), map, 1, 1, cut, error)) << error;
    ASSERT_EQ(cut.pieces.size(), 2u) << "water is no piece; allowClickMode places are";
    const PuzzleCutter::Piece& red = cut.pieces[0];
    EXPECT_EQ(red.division->name, "Red");
    EXPECT_EQ(red.x, 1);
    EXPECT_EQ(red.y, 0);
    EXPECT_EQ(red.picture.width, 2);
    EXPECT_EQ(red.picture.height, 3);
    EXPECT_EQ(red.pixels, 5);
    // Outside the place's pixels the piece is transparent.
    EXPECT_EQ(red.picture.rgba[(1 * 2 + 1) * 4 + 3], 0);
    EXPECT_EQ(red.picture.rgba[(1 * 2 + 0) * 4 + 3], 255);
    EXPECT_EQ(Pixel(cut.board, 1, 1), PuzzleCutter::kBlank);
    EXPECT_EQ(Pixel(cut.board, 0, 0), kWater);
    EXPECT_EQ(Pixel(cut.full, 1, 1), kRed);
}

TEST(PuzzleCutter, ScalesTheMapAndLeavesSmallPlacesOnTheBoard) {
    KgmMap map;
    std::string error;
    ASSERT_TRUE(KgmMap::Parse(kKgm, "m.kgm", map, error)) << error;
    PuzzleCutter::Cut cut;
    ASSERT_TRUE(PuzzleCutter::Make(6, 4, Map(), map, 2, 5, cut, error)) << error;
    EXPECT_EQ(cut.full.width, 12);
    EXPECT_EQ(cut.full.height, 8);
    ASSERT_EQ(cut.pieces.size(), 1u) << "Green has 4 pixels at twice the size, fewer than 5";
    EXPECT_EQ(cut.pieces[0].pixels, 20);
    EXPECT_EQ(Pixel(cut.board, 8, 2), kGreen);

    KgmMap none;
    ASSERT_TRUE(KgmMap::Parse(R"(<map><mapFile>m.png</mapFile>
      <division><name>Blue</name><color><red>1</red><green>2</green><blue>3</blue></color></division></map>)",
                              "n.kgm", none, error));
    EXPECT_FALSE(PuzzleCutter::Make(6, 4, Map(), none, 1, 1, cut, error));
    EXPECT_NE(error.find("none of the places"), std::string::npos) << error;
    EXPECT_FALSE(KgmMap::Parse("<html/>", "x.kgm", none, error));
}
