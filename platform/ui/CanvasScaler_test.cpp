/*
 * Checks the scale factor for several modes and resolutions, then follows it through to the canvas
 * rectangle, the world scale and raycasts. One canvas serves all rows, so each row also shows that
 * a new mode and resolution replace the earlier result.
 */
#include "platform/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/ui/UITestHelpers.h"

namespace {

class Scaling : public UIFixture {};

TEST_F(Scaling, RootCanvasRectIsTheScreenOverTheScaleFactor) {
    struct Row {
        ScaleMode mode;
        ScreenMatchMode match;
        float matchWidthOrHeight;
        int width, height;
        // The expected factor. For 2560 by 1080 against 1280 by 720 the ratios are 2 and 1.5, so
        // Expand gives 1.5 and Shrink gives 2.
        float scale;
    } rows[] = {
        {ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1280, 720, 1},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 2560, 720, 2},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, 2560, 720, 1},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2560, 360,
         1},  // log blend
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, 2560, 1080, 1.5f},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, 2560, 1080, 2},
    };
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    GameObject* corner = MakeImage("Corner", canvas->transform(), {0, 0}, {100, 100});
    auto* crt = static_cast<RectTransform*>(corner->transform());
    // Anchors and pivot at (1, 1) pin the square's own top-right corner to the canvas corner, so
    // it shows where the canvas really ends.
    crt->anchorMin = crt->anchorMax = {1, 1};
    crt->pivot = {1, 1};
    crt->anchoredPosition = {0, 0};
    for (const Row& r : rows) {
        scaler->uiScaleMode = r.mode;
        scaler->screenMatchMode = r.match;
        scaler->matchWidthOrHeight = r.matchWidthOrHeight;
        Screen::SetResolution(r.width, r.height);
        StepFrames(1);  // the screen may change between frames: the canvas follows
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        EXPECT_NEAR(canvas->scaleFactor(), r.scale, 1e-4f);
        Rect rect = canvas->rectTransform()->rect();
        EXPECT_NEAR(rect.width, r.width / r.scale, 1e-3f);
        EXPECT_NEAR(rect.height, r.height / r.scale, 1e-3f);
        EXPECT_NEAR(canvas->transform()->lossyScale().x, r.scale, 1e-4f);
        // A 100-unit square in the top-right corner covers 100 * scale pixels there.
        Vector2 centre = EventSystem::ScreenCenterOf(corner);
        // The centre is 50 units in from each edge: at scale 1.5 and width 2560 that is 2560 - 75
        // = 2485.
        EXPECT_NEAR(centre.x, r.width - 50 * r.scale, 1e-2f);
        EXPECT_NEAR(centre.y, r.height - 50 * r.scale, 1e-2f);
        // One pixel inside the screen corner, which the square covers only if the canvas reaches
        // the screen's edges.
        auto hits = EventSystem::RaycastAll({r.width - 1.0f, r.height - 1.0f});
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].gameObject.Get(), corner);
    }
}

}  // namespace
