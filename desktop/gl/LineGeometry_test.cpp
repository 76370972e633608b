/*
 * Feeds short lines to AppendStrip and checks the vertices that reach the draw list, six for each
 * segment. In the two width tests the line runs along an axis, so the widening shows up in a
 * single coordinate. The last test covers closing a loop and input that has no length.
 */
#include "desktop/gl/LineGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LineGeometryTest, StripFacesTheEyeWithTheGivenWidths) {
    DrawList out;
    LineGeometry::Eye eye{{0, 0, -10}, {0, 0, 1}, false};
    // The width grows from 0.2 at t = 0 to 0.4 at t = 1, half to each side, so the far end spans y
    // = -0.2 to 0.2.
    LineGeometry::AppendStrip(
        {{-1, 0, 0}, {1, 0, 0}}, false, [](float t) { return 0.2f + 0.2f * t; },
        [](float t) { return Color(t, 0, 0, 1); }, eye, TextureRef::White(), out);
    ASSERT_EQ(out.vertices().size(), 6u);
    float minY = 1e9f, maxY = -1e9f;
    for (const GlVertex& v : out.vertices()) {
        // A line along x seen from -z widens along y and stays in the plane z = 0.
        EXPECT_NEAR(v.z, 0, 1e-5f);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        // Colour runs from start to end.
        EXPECT_NEAR(v.r, v.x < 0 ? 0.0f : 1.0f, 1e-5f);
    }
    EXPECT_NEAR(maxY - minY, 0.4f, 1e-5f) << "the end is as wide as endWidth";
    float startHeight = 0;
    // The strip is symmetric about y = 0, so twice the largest height at the start is its width
    // there.
    for (const GlVertex& v : out.vertices())
        if (v.x < 0) startHeight = std::max(startHeight, std::fabs(v.y) * 2);
    EXPECT_NEAR(startHeight, 0.2f, 1e-5f);
}

TEST(LineGeometryTest, OrthographicEyesWidenAcrossTheViewDirection) {
    DrawList out;
    // Seen from above (looking down -y), a line along z widens along x.
    LineGeometry::Eye eye{{0, 100, 0}, {0, -1, 0}, true};
    // The middle point takes its tangent from z = 0 to z = 10, and both segments use its edge
    // points: two quads, 12 vertices.
    LineGeometry::AppendStrip(
        {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}, false, [](float) { return 1.0f; },
        [](float) { return Color::white(); }, eye, TextureRef::White(), out);
    ASSERT_EQ(out.vertices().size(), 12u);
    for (const GlVertex& v : out.vertices()) {
        EXPECT_NEAR(v.y, 0, 1e-5f);
        EXPECT_NEAR(std::fabs(v.x), 0.5f, 1e-5f);
    }
}

TEST(LineGeometryTest, LoopsCloseAndDegenerateLinesDrawNothing) {
    DrawList out;
    LineGeometry::Eye eye{{0, 0, -10}, {0, 0, 1}, false};
    auto width = [](float) { return 0.1f; };
    auto color = [](float) { return Color::white(); };
    LineGeometry::AppendStrip({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, width, color, eye, TextureRef::White(),
                              out);
    EXPECT_EQ(out.vertices().size(), 18u) << "three segments, the last back to the start";
    bool reachesStart = false;
    // Half the width is 0.05, so the edge points beside the origin lie within 0.06 of it on both
    // axes.
    for (const GlVertex& v : out.vertices()) reachesStart |= std::fabs(v.y) < 0.06f && std::fabs(v.x) < 0.06f;
    EXPECT_TRUE(reachesStart);

    DrawList none;
    // A single point stops at the count check, two equal points at the check for zero total
    // length.
    LineGeometry::AppendStrip({{1, 1, 1}}, false, width, color, eye, TextureRef::White(), none);
    LineGeometry::AppendStrip({{1, 1, 1}, {1, 1, 1}}, false, width, color, eye, TextureRef::White(), none);
    EXPECT_TRUE(none.empty());
}
