/*
 * Checks the packing by its results: rectangles stay in bounds and apart, a full atlas refuses
 * more and begins at the corner again after Clear, and blitted bytes land in the packed place. The
 * atlases are small, so the expected cells can be worked out by hand.
 */
#include "desktop/gl/GlyphAtlas.h"

#include <gtest/gtest.h>

namespace {

bool Overlap(const AtlasRect& a, const AtlasRect& b) {
    // Padding included: packed glyphs keep a clear pixel between them.
    int p = GlyphAtlas::kPadding;
    // Both boxes grow by the padding and the comparisons are strict, so cells may touch: 8-wide
    // glyphs at x = 1 and x = 11 meet at 10 and do not overlap.
    return a.x - p < b.x + b.width + p && b.x - p < a.x + a.width + p && a.y - p < b.y + b.height + p &&
           b.y - p < a.y + a.height + p;
}

}  // namespace

TEST(GlyphAtlasTest, PackedGlyphsStayInsideAndApart) {
    GlyphAtlas atlas(64, 64);
    std::vector<AtlasRect> placed;
    // With padding the first three take 12 + 7 + 32 = 51 of 64 pixels, so the fourth opens a
    // second shelf at y = 22 and the last a third at y = 39.
    const int sizes[][2] = {{10, 12}, {5, 20}, {30, 4}, {12, 12}, {20, 9}, {7, 7}, {15, 15}, {3, 18}};
    for (auto [w, h] : sizes) {
        auto r = atlas.Pack(w, h);
        ASSERT_TRUE(r) << w << "x" << h;
        EXPECT_EQ(r->width, w);
        EXPECT_EQ(r->height, h);
        EXPECT_GE(r->x, GlyphAtlas::kPadding);
        EXPECT_GE(r->y, GlyphAtlas::kPadding);
        EXPECT_LE(r->x + r->width + GlyphAtlas::kPadding, atlas.width());
        EXPECT_LE(r->y + r->height + GlyphAtlas::kPadding, atlas.height());
        for (const AtlasRect& other : placed) EXPECT_FALSE(Overlap(*r, other));
        placed.push_back(*r);
    }
}

TEST(GlyphAtlasTest, ReportsFullAndStartsOverAfterClear) {
    GlyphAtlas atlas(32, 32);
    EXPECT_FALSE(atlas.Pack(31, 4)) << "padding makes it wider than the atlas";
    int packed = 0;
    while (atlas.Pack(8, 8)) ++packed;
    // 10 x 10 cells with padding: three per shelf, three shelves.
    EXPECT_EQ(packed, 9);
    // The next shelf starts at y = 30, which leaves 2 rows, while a 1 x 1 glyph needs 3 with its
    // padding.
    EXPECT_FALSE(atlas.Pack(1, 1)) << "the last shelf has no room for a new row";

    uint64_t before = atlas.version();
    atlas.Clear();
    EXPECT_GT(atlas.version(), before);
    EXPECT_EQ(atlas.generation(), 1);
    auto r = atlas.Pack(8, 8);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x, GlyphAtlas::kPadding);
    EXPECT_EQ(r->y, GlyphAtlas::kPadding);
}

TEST(GlyphAtlasTest, BlitCopiesRowsAndBumpsVersion) {
    GlyphAtlas atlas(16, 16);
    auto r = atlas.Pack(2, 2);
    ASSERT_TRUE(r);
    // A pitch wider than the glyph, as FreeType bitmaps may have.
    const uint8_t bitmap[] = {1, 2, 99, 3, 4, 99};
    uint64_t before = atlas.version();
    // A pitch of 3 makes the second row start at the value 3, stepping over the first 99.
    atlas.Blit(*r, bitmap, 3);
    EXPECT_GT(atlas.version(), before);
    auto at = [&](int x, int y) { return atlas.pixels()[static_cast<size_t>(y) * 16 + x]; };
    EXPECT_EQ(at(r->x, r->y), 1);
    EXPECT_EQ(at(r->x + 1, r->y), 2);
    EXPECT_EQ(at(r->x, r->y + 1), 3);
    EXPECT_EQ(at(r->x + 1, r->y + 1), 4);
    EXPECT_EQ(at(r->x + 2, r->y), 0) << "the pitch's spare bytes are not copied";
}
