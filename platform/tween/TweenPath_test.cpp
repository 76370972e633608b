/*
 * Checks path geometry on its own, without an engine: length, clamping, the placing of curve
 * samples and paths that have no length.
 */
#include "platform/tween/TweenPath.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TweenPathTest, LinearPathIsWalkedAtConstantSpeed) {
    // Legs of length 1 and 3: a quarter of the way is the corner.
    TweenPath path({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, PathType::Linear);
    EXPECT_FLOAT_EQ(path.Length(), 4);
    ExpectNear(path.PointAt(0.25f), {1, 0, 0});
    // Half of 4 is 2: the first leg uses 1, which leaves 1 of the 3 units upwards.
    ExpectNear(path.PointAt(0.5f), {1, 1, 0});
    ExpectNear(path.PointAt(-1), {0, 0, 0});
    ExpectNear(path.PointAt(2), {1, 3, 0});
}

TEST(TweenPathTest, CatmullRomPassesThroughEveryWayPoint) {
    std::vector<Vector3> points = {{0, 0, 0}, {2, 1, 0}, {4, 0, 1}, {6, 2, 0}};
    TweenPath path(points, PathType::CatmullRom, 10);
    // One start sample plus 3 segments of 10, so way point i sits at index i * 10.
    ASSERT_EQ(path.Samples().size(), 31u);
    for (size_t i = 0; i < points.size(); ++i) ExpectNear(path.Samples()[i * 10], points[i]);
    EXPECT_GT(path.Length(), 6.0f);
    ExpectNear(path.PointAt(1), points.back());
}

TEST(TweenPathTest, DegeneratePaths) {
    EXPECT_EQ(TweenPath({}, PathType::Linear).PointAt(0.5f), Vector3::zero());
    TweenPath single({{1, 2, 3}}, PathType::CatmullRom);
    EXPECT_EQ(single.PointAt(0.5f), Vector3(1, 2, 3));
    // Equal points give a total length of 0, which PointAt answers with the first sample.
    TweenPath still({{1, 1, 1}, {1, 1, 1}}, PathType::Linear);
    EXPECT_EQ(still.PointAt(0.5f), Vector3(1, 1, 1));
}

}  // namespace
