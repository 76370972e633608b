// Masked scroll lists: what the pointer can reach, and scrolling by wheel and normalised position.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/MaskedListRig.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UITestHelpers.h"

namespace {

class MaskedListTest : public UIFixture {
protected:
    // A 300x200 viewport at the canvas centre with a mask, a content of `rows` rows 40 high that
    // a vertical group stacks and a fitter sizes, and a clamped vertical scroll rect.
    void MakeList(int rows) {
        Canvas* canvas = MakeCanvas();
        MaskedListRig list(canvas->transform(), {300, 200});
        contentRt = list.content;
        GameObject* view = list.view;
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = contentRt;
        scroll->horizontal = false;
        scroll->inertia = false;
        scroll->movementType = MovementType::Clamped;
        for (int i = 0; i < rows; ++i) {
            GameObject* row = MakeImage("Row" + std::to_string(i), contentRt, {0, 0}, {10, 10});
            row->AddComponent<LayoutElement>()->preferredHeight = 40;
            row->AddComponent<Button>()->onClick.AddListener([this, i] { clicked.push_back(i); });
        }
        StepFrames(1);
    }
    // Screen point on the list's centre line, `down` units below the viewport's top edge.
    static Vector2 BelowTop(float down) { return Screen({0, 100 - down}); }

    RectTransform* contentRt = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<int> clicked;
};

TEST_F(MaskedListTest, PressesOutsideTheViewportNeverReachRowsScrolledOutOfView) {
    MakeList(10);
    EXPECT_FLOAT_EQ(contentRt->rect().height, 400);
    // Row 5 lies at 200..240 below the top: just under the viewport, laid out but masked.
    Tap(BelowTop(220));
    EXPECT_TRUE(clicked.empty());
    Tap(BelowTop(20));
    Tap(BelowTop(190));
    EXPECT_EQ(clicked, (std::vector<int>{0, 4}));

    // Scrolled to the bottom, rows 5..9 show and the top rows are masked away.
    clicked.clear();
    scroll->set_verticalNormalizedPosition(0);
    StepFrames(1);
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 200);
    Tap(BelowTop(-20));
    Tap(BelowTop(180));
    EXPECT_EQ(clicked, (std::vector<int>{9}));
}

TEST_F(MaskedListTest, NestedMasksClipToTheirOverlap) {
    Canvas* canvas = MakeCanvas();
    // Outer mask over canvas x -150..150, inner one over 0..300: they overlap on 0..150.
    GameObject* outer = MakeImage("Outer", canvas->transform(), {0, 0}, {300, 200});
    outer->AddComponent<RectMask2D>();
    GameObject* inner = MakeImage("Inner", outer->transform(), {150, 0}, {300, 200});
    inner->AddComponent<RectMask2D>();
    GameObject* wide = MakeImage("Wide", inner->transform(), {-150, 0}, {600, 200});
    wide->AddComponent<Button>()->onClick.AddListener([this] { clicked.push_back(1); });
    StepFrames(1);
    Tap(Screen({-100, 0}));  // outer only
    Tap(Screen({200, 0}));   // inner only
    EXPECT_TRUE(clicked.empty());
    Tap(Screen({100, 0}));
    EXPECT_EQ(clicked, (std::vector<int>{1}));
}

TEST_F(MaskedListTest, WheelScrollsClampedToTheContent) {
    MakeList(10);
    input().SetMousePosition(BelowTop(100));
    StepFrames(1);
    // Rolled towards the user (down) three notches: the content moves up 3 x 20.
    input().Scroll({0, -3});
    StepFrames(1);
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 60);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 60.0f / 200, 1e-4f);
    for (int i = 0; i < 20; ++i) {
        input().Scroll({0, -3});
        StepFrames(1);
    }
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 200) << "stops at the bottom";
    // An elastic list is held at its ends by the wheel as well.
    scroll->movementType = MovementType::Elastic;
    input().Scroll({0, -3});
    StepFrames(1);
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 200);
    scroll->set_verticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 0);
}

TEST_F(MaskedListTest, AThousandRowListScrollsToTheBottomAndBack) {
    MakeList(1000);
    EXPECT_FLOAT_EQ(contentRt->rect().height, 40000);
    scroll->set_verticalNormalizedPosition(0);
    StepFrames(1);
    Tap(BelowTop(180));
    scroll->set_verticalNormalizedPosition(1);
    StepFrames(1);
    Tap(BelowTop(20));
    EXPECT_EQ(clicked, (std::vector<int>{999, 0}));
    // Rows added later grow the content, and the list still ends at the last one.
    GameObject* extra = MakeImage("Extra", contentRt, {0, 0}, {10, 10});
    extra->AddComponent<LayoutElement>()->preferredHeight = 40;
    StepFrames(1);
    EXPECT_FLOAT_EQ(contentRt->rect().height, 40040);
}

}  // namespace
