/*
 * Lays out rectangles under an 800 x 600 canvas and compares sizes, local positions and world
 * corners with values worked out by hand. The canvas is a root with an overridden size and a
 * centred pivot, so it spans -400 to 400 and -300 to 300. Fields are set directly and the results
 * read back with no layout step between, because they are computed on reading. One test leaves out
 * the override to cover roots sized by the screen.
 */
#include "platform/core/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "testing/EngineFixture.h"

class RectTransformTest : public EngineFixture {
protected:
    RectTransform* MakeRect(const char* name, RectTransform* parent = nullptr) {
        // The cast relies on the `true` argument giving the object a RectTransform.
        auto* rt = static_cast<RectTransform*>(GameObject::Create(name, nullptr, true)->transform());
        if (parent) rt->SetParent(parent, false);
        return rt;
    }

    // An 800 x 600 canvas centred on its pivot.
    RectTransform* MakeCanvas() {
        RectTransform* canvas = MakeRect("Canvas");
        canvas->SetRootSize({800, 600});
        return canvas;
    }
};

TEST_F(RectTransformTest, RectAndLocalPositionFollowAnchorsPivotAndSizeDelta) {
    RectTransform* canvas = MakeCanvas();
    EXPECT_EQ(canvas->rect(), (Rect{-400, -300, 800, 600}));

    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect rect;
        Vector3 localPosition;
    } cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {-50, -25, 100, 50},
         {0, 0, 0}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {-390, -280, 780, 560},
         {0, 0, 0}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-390, -280, 0}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {100, 50},
         {-100, -50, 100, 50},
         {395, 295, 0}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {-400, -80, 800, 80}, {0, 300, 0}},
        // The pivot inside a stretched span picks the reference point inside the anchors.
        {"left half, pivot right",
         {0, 0},
         {0.5f, 1},
         {1, 0.5f},
         {3, 0},
         {0, 0},
         {-400, -300, 400, 600},
         {3, 0, 0}},
    };
    // Sizes are the anchor span plus sizeDelta: "stretched with margins" is 800 - 20 by 600 - 40.
    // The anchors and pivots are 0, 0.5 or 1, so the floats come out exact and can be compared
    // with EXPECT_EQ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = MakeRect(c.name, canvas);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        EXPECT_EQ(rt->rect(), c.rect);
        EXPECT_EQ(rt->localPosition(), c.localPosition);
    }
}

TEST_F(RectTransformTest, ChildLayoutFollowsAResizedParent) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas);
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    panel->sizeDelta = {0, 0};
    RectTransform* corner = MakeRect("Corner", panel);
    // Anchor and pivot both at the parent's bottom right pin the corner there whatever its own
    // size.
    corner->anchorMin = corner->anchorMax = {1, 0};
    corner->pivot = {1, 0};
    corner->sizeDelta = {10, 10};

    EXPECT_EQ(corner->localPosition(), (Vector3{400, -300, 0}));
    // The panel stretches over the canvas, so the change passes through it to the corner: half of
    // 1000 and of 200 give (500, -100).
    canvas->SetRootSize({1000, 200});
    EXPECT_EQ(panel->rect().size(), (Vector2{1000, 200}));
    EXPECT_EQ(corner->localPosition(), (Vector3{500, -100, 0}));
    EXPECT_EQ(corner->position(), (Vector3{500, -100, 0}));
}

TEST_F(RectTransformTest, SettingLocalPositionMovesTheAnchoredPosition) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Button", canvas);
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};

    // The reference point is the canvas's bottom left, (-400, -300), so reaching the centre takes
    // an anchored position of (400, 300). Z has no anchor and is stored as given.
    rt->set_localPosition({0, 0, 7});
    EXPECT_EQ(rt->anchoredPosition, (Vector2{400, 300}));
    EXPECT_EQ(rt->localPosition(), (Vector3{0, 0, 7}));

    // The canvas sits at the origin unscaled, so world and local positions agree and the anchored
    // offset returns to zero.
    rt->set_position({-400, -300, 0});
    EXPECT_EQ(rt->anchoredPosition, (Vector2{0, 0}));

    rt->SetSizeWithCurrentAnchors(0, 250);
    rt->SetSizeWithCurrentAnchors(1, 40);
    EXPECT_EQ(rt->rect().size(), (Vector2{250, 40}));

    // Same for a stretched object: the size is kept, sizeDelta absorbs it.
    rt->anchorMax = {1, 0};
    // The anchors now span 800, so a width of 700 leaves -100 for sizeDelta.
    rt->SetSizeWithCurrentAnchors(0, 700);
    EXPECT_EQ(rt->sizeDelta.x, -100);
    EXPECT_EQ(rt->rect().width, 700);
}

TEST_F(RectTransformTest, RootWithoutAnOverrideIsSizedByTheScreen) {
    RectTransform* root = MakeRect("Root");
    // Full stretch with no sizeDelta makes the rectangle exactly the screen, and it follows a
    // later change of resolution.
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    root->sizeDelta = {0, 0};
    EXPECT_EQ(root->rect().size(),
              (Vector2{static_cast<float>(screenWidth), static_cast<float>(screenHeight)}));
    Screen::SetResolution(640, 480);
    EXPECT_EQ(root->rect().size(), (Vector2{640, 480}));
    // With no parent there is no anchor point to add, so the anchored position is the local
    // position.
    root->anchoredPosition = {5, 6};
    EXPECT_EQ(root->localPosition(), (Vector3{5, 6, 0}));
}

TEST_F(RectTransformTest, WorldCornersGoClockwiseFromBottomLeft) {
    RectTransform* canvas = MakeCanvas();
    canvas->set_localPosition({0, 0, 0});
    canvas->set_localScale({2, 2, 1});
    RectTransform* rt = MakeRect("Box", canvas);
    rt->sizeDelta = {100, 50};
    rt->anchoredPosition = {10, 0};
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // The box runs from -40 to 60 across and -25 to 25 up in canvas units; the canvas scale of 2
    // doubles both, offset included, to -80 to 120 and -50 to 50.
    EXPECT_EQ(corners[0], (Vector3{-80, -50, 0}));
    EXPECT_EQ(corners[1], (Vector3{-80, 50, 0}));
    EXPECT_EQ(corners[2], (Vector3{120, 50, 0}));
    EXPECT_EQ(corners[3], (Vector3{120, -50, 0}));
}
