#include "desktop/gl/UiGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float Area(const UiPolygon& p) {
    float a = 0;
    for (size_t i = 0; i < p.points.size(); ++i) {
        Vector2 u = p.points[i], v = p.points[(i + 1) % p.points.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

float Area(const std::vector<UiPolygon>& polys) {
    float a = 0;
    for (const UiPolygon& p : polys) a += Area(p);
    return a;
}

// Whether every point of the shape lies inside `r` (with a small tolerance).
bool Within(const std::vector<UiPolygon>& polys, Rect r) {
    for (const UiPolygon& p : polys)
        for (Vector2 v : p.points)
            if (v.x < r.xMin() - 1e-3f || v.x > r.xMax() + 1e-3f || v.y < r.yMin() - 1e-3f ||
                v.y > r.yMax() + 1e-3f)
                return false;
    return true;
}

const Rect kRect{-50, -20, 100, 40};
const Rect kUv{0.25f, 0.5f, 0.5f, 0.25f};

}  // namespace

TEST(UiGeometryTest, FilledAreaFollowsAmountForEveryMethodAndOrigin) {
    const FillMethod methods[] = {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90,
                                  FillMethod::Radial180, FillMethod::Radial360};
    for (FillMethod method : methods)
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false})
                for (float amount : {0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
                    auto polys = UiGeometry::Filled(kRect, kUv, method, origin, clockwise, amount);
                    float fraction = Area(polys) / (kRect.width * kRect.height);
                    // Radial fills sweep an angle, so the area is exact only at whole quarter turns
                    // of the square; straight fills are always exact, and so is every full fill.
                    bool exact = method == FillMethod::Horizontal || method == FillMethod::Vertical ||
                                 amount == 1.0f ||
                                 (method == FillMethod::Radial360 && (amount == 0.25f || amount == 0.5f)) ||
                                 (method == FillMethod::Radial180 && amount == 0.5f);
                    if (exact)
                        EXPECT_NEAR(fraction, amount, 1e-3f)
                            << static_cast<int>(method) << " origin " << origin << " cw " << clockwise
                            << " amount " << amount;
                    else
                        EXPECT_GT(fraction, 0.0f);
                    EXPECT_TRUE(Within(polys, kRect));
                }
    EXPECT_TRUE(UiGeometry::Filled(kRect, kUv, FillMethod::Radial360, 0, true, 0).empty());
}

TEST(UiGeometryTest, FillsStartAtTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Rect covered;  // the part of kRect the fill must equal
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.3f, {-50, -20, 30, 40}},
        {FillMethod::Horizontal, 1, true, 0.3f, {20, -20, 30, 40}},
        {FillMethod::Vertical, 0, true, 0.5f, {-50, -20, 100, 20}},
        {FillMethod::Vertical, 1, true, 0.25f, {-50, 10, 100, 10}},
        // From the bottom edge going clockwise (down, then left), half a turn covers the left half.
        {FillMethod::Radial360, 0, true, 0.5f, {-50, -20, 50, 40}},
        {FillMethod::Radial360, 0, false, 0.5f, {0, -20, 50, 40}},
        {FillMethod::Radial360, 2, true, 0.5f, {0, -20, 50, 40}},
        // Centred on the bottom edge, a full half-turn covers everything; half of it one side.
        {FillMethod::Radial180, 0, true, 0.5f, {-50, -20, 50, 40}},
        {FillMethod::Radial180, 0, false, 0.5f, {0, -20, 50, 40}},
    };
    for (const Case& c : cases) {
        auto polys = UiGeometry::Filled(kRect, kUv, c.method, c.origin, c.clockwise, c.amount);
        EXPECT_TRUE(Within(polys, c.covered)) << static_cast<int>(c.method) << " origin " << c.origin;
        EXPECT_NEAR(Area(polys), c.covered.width * c.covered.height, 1e-2f) << static_cast<int>(c.method);
    }
}

TEST(UiGeometryTest, UvsFollowThePointsAcrossTheUvRect) {
    for (const UiPolygon& poly : UiGeometry::Filled(kRect, kUv, FillMethod::Radial360, 1, true, 0.7f))
        for (size_t i = 0; i < poly.points.size(); ++i) {
            Vector2 expect = UiGeometry::MapUv(kRect, kUv, poly.points[i]);
            EXPECT_FLOAT_EQ(poly.uvs[i].x, expect.x);
            EXPECT_FLOAT_EQ(poly.uvs[i].y, expect.y);
        }
    UiPolygon quad = UiGeometry::Quad(kRect, kUv);
    ASSERT_EQ(quad.points.size(), 4u);
    EXPECT_FLOAT_EQ(quad.uvs[0].x, 0.25f);  // bottom-left
    EXPECT_FLOAT_EQ(quad.uvs[0].y, 0.5f);
    EXPECT_FLOAT_EQ(quad.uvs[2].x, 0.75f);  // top-right
    EXPECT_FLOAT_EQ(quad.uvs[2].y, 0.75f);
}

TEST(UiGeometryTest, FitAspectKeepsContentShapeInsideTheRect) {
    // A square sprite in a wide rectangle: full height, centred by the pivot.
    Rect wide = UiGeometry::FitAspect({0, 0, 200, 100}, {64, 64}, {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(wide.width, 100);
    EXPECT_FLOAT_EQ(wide.x, 50);
    // A wide sprite in a tall rectangle, pivot at the bottom.
    Rect tall = UiGeometry::FitAspect({0, 0, 100, 300}, {200, 100}, {0.5f, 0.0f});
    EXPECT_FLOAT_EQ(tall.height, 50);
    EXPECT_FLOAT_EQ(tall.y, 0);
    // No content size: the rectangle as it is.
    Rect same = UiGeometry::FitAspect({1, 2, 3, 4}, {0, 0}, {0.5f, 0.5f});
    EXPECT_EQ(same, Rect(1, 2, 3, 4));
}
