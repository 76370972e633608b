/*
 * Drives the UI event code with injected touches and mouse input and checks which object receives
 * which event. A test builds canvases and images, steps a frame, then injects input and steps
 * again, because events go out only while a frame runs. Results are read from click counters bound
 * to buttons, or from one log that the recorders fill in delivery order. Positions are offsets
 * from the canvas centre, which Screen turns into screen points.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UITestHelpers.h"

namespace {

using Log = std::vector<std::string>;

class EventRouting : public UIFixture {
protected:
    // The listener keeps the counter's address, so the int must outlive the button; the tests pass
    // locals that last until their end.
    Button* MakeButton(const std::string& name, Transform* parent, Vector2 at, Vector2 size, int* clicks) {
        GameObject* go = MakeImage(name, parent, at, size);
        auto* b = go->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // The recorders of a test append to the same log, which lets an expectation check the order
    // between objects as well as the events of one.
    EventRecorder* Record(GameObject* go) {
        auto* r = go->AddComponent<EventRecorder>();
        r->log = &log;
        return r;
    }
    Log log;
};

TEST_F(EventRouting, TopMostWidgetGetsTheClick) {
    Canvas* canvas = MakeCanvas();
    int under = 0, over = 0, other = 0;
    MakeButton("Under", canvas->transform(), {0, 0}, {200, 200}, &under);
    MakeButton("Over", canvas->transform(), {0, 0}, {100, 100}, &over);  // a later sibling is drawn on top
    StepFrames(1);

    Tap(Screen({0, 0}));
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
    // Over reaches 50 from the centre and Under 100, so a point at 80 misses the first and hits
    // the second.
    Tap(Screen({80, 80}));  // outside Over, inside Under
    EXPECT_EQ(under, 1);

    // A canvas with a higher sorting order covers the first one, wherever it is in the scene.
    Canvas* top = MakeCanvas("Popup", 5);
    MakeButton("Cover", top->transform(), {0, 0}, {300, 300}, &other);
    Canvas* later = MakeCanvas("Later", 0);
    int laterClicks = 0;
    MakeButton("LaterButton", later->transform(), {0, 0}, {300, 300}, &laterClicks);
    StepFrames(1);
    auto hits = EventSystem::RaycastAll(Screen({0, 0}));
    // Cover, LaterButton, Over and Under all contain the centre, which makes at least four hits.
    ASSERT_GE(hits.size(), 4u);
    EXPECT_EQ(hits[0].gameObject->name, "Cover");
    EXPECT_EQ(hits[1].gameObject->name, "LaterButton");  // same order as Canvas: enabled later is on top
    Tap(Screen({0, 0}));
    EXPECT_EQ(other, 1);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(laterClicks, 0);
}

TEST_F(EventRouting, ClickNeedsDownAndUpOnTheSameTarget) {
    Canvas* canvas = MakeCanvas();
    int a = 0, b = 0;
    Button* ba = MakeButton("A", canvas->transform(), {-200, 0}, {100, 100}, &a);
    MakeButton("B", canvas->transform(), {200, 0}, {100, 100}, &b);
    // A child without handlers: pressing it presses A.
    MakeImage("Label", ba->transform(), {0, 0}, {50, 50});
    StepFrames(1);

    input().TouchDown(0, Screen({-200, 0}));
    StepFrames(1);
    input().TouchMove(0, Screen({200, 0}));
    StepFrames(1);
    // At the release the click handler under the finger is B while the press target is still A.
    // Release finds them different, so neither button fires.
    input().TouchUp(0, Screen({200, 0}));
    StepFrames(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    // Down on the label and up on A itself: the same press target.
    input().TouchDown(0, Screen({-200, 0}));
    StepFrames(1);
    // The label reaches 25 from A's centre and A reaches 50. This point is 30 away on both axes,
    // so it hits A and not the label.
    input().TouchUp(0, Screen({-170, 30}));
    StepFrames(2);
    EXPECT_EQ(a, 1);

    // The mouse works the same way when no finger is down.
    input().SetMousePosition(Screen({200, 0}));
    StepFrames(1);
    input().MouseButton(0, true);
    StepFrames(1);
    input().MouseButton(0, false);
    StepFrames(1);
    EXPECT_EQ(b, 1);
}

// Icon is what the ray hits, but it has no handler, so the lookups climb to Panel. The hover
// enters both objects, yet only Panel can log it; the last exit comes from the finger lifting.
TEST_F(EventRouting, DownUpAndClickGoToTheFirstHandlerAboveTheHit) {
    Canvas* canvas = MakeCanvas();
    GameObject* panel = MakeImage("Panel", canvas->transform(), {0, 0}, {400, 400});
    GameObject* icon = MakeImage("Icon", panel->transform(), {0, 0}, {100, 100});
    Record(panel);
    StepFrames(1);
    input().SetMousePosition(Screen({300, 300}));  // keep the mouse away
    Tap(Screen({0, 0}));
    EXPECT_EQ(log, (Log{"enter:Panel", "down:Panel", "up:Panel", "click:Panel", "exit:Panel"}));
    (void)icon;
}

// Moves the mouse from outside onto Left, Right, the gap between them and outside again. The log
// is cleared after each step, so every expectation shows a single move.
TEST_F(EventRouting, EnterAndExitFollowTheHoveredObjectAndItsAncestors) {
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeImage("Parent", canvas->transform(), {0, 0}, {400, 200});
    GameObject* left = MakeImage("Left", parent->transform(), {-100, 0}, {100, 100});
    GameObject* right = MakeImage("Right", parent->transform(), {100, 0}, {100, 100});
    for (GameObject* go : {parent, left, right}) Record(go);
    input().SetMousePosition(Screen({500, 300}));
    StepFrames(1);
    EXPECT_TRUE(log.empty());

    input().SetMousePosition(Screen({-100, 0}));
    StepFrames(1);
    EXPECT_EQ(log, (Log{"enter:Left", "enter:Parent"}));
    log.clear();

    input().SetMousePosition(Screen({100, 0}));
    StepFrames(1);
    EXPECT_EQ(log, (Log{"exit:Left", "enter:Right"}));  // still inside Parent: no event there
    log.clear();

    input().SetMousePosition(Screen({0, 0}));  // on Parent between the two
    StepFrames(1);
    // Parent is now the hit object and also the common ancestor, so it gets neither an exit nor a
    // second enter.
    EXPECT_EQ(log, (Log{"exit:Right"}));
    log.clear();

    input().SetMousePosition(Screen({500, 300}));
    StepFrames(1);
    EXPECT_EQ(log, (Log{"exit:Parent"}));
}

// One overlay goes through three states without resetting the counters, so each expectation
// includes the clicks of the earlier taps.
TEST_F(EventRouting, CanvasGroupsBlockRaycastsAndInteraction) {
    Canvas* canvas = MakeCanvas();
    int back = 0, front = 0;
    MakeButton("Back", canvas->transform(), {0, 0}, {300, 300}, &back);
    GameObject* overlay = MakeImage("Overlay", canvas->transform(), {0, 0}, {300, 300});
    MakeButton("Front", overlay->transform(), {0, 0}, {100, 100}, &front);
    auto* group = overlay->AddComponent<CanvasGroup>();
    StepFrames(1);

    group->blocksRaycasts = false;
    Tap(Screen({0, 0}));
    EXPECT_EQ(front, 0);
    EXPECT_EQ(back, 1);  // the click passes through to what lies below

    // A group below that ignores its parents is hit again.
    group->blocksRaycasts = false;
    auto* inner = overlay->transform()->GetChild(0)->gameObject()->AddComponent<CanvasGroup>();
    // Front no longer follows the group on Overlay and takes rays again, while Overlay itself
    // still lets them through.
    inner->ignoreParentGroups = true;
    Tap(Screen({0, 0}));
    EXPECT_EQ(front, 1);

    // Not interactable: the button still takes the press, so nothing below is clicked, but it
    // does not fire.
    inner->ignoreParentGroups = false;
    group->blocksRaycasts = true;
    group->interactable = false;
    Tap(Screen({0, 0}));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 1);
}

TEST_F(EventRouting, PointerOverUiCountsRaycastTargetsOnly) {
    Canvas* canvas = MakeCanvas();
    GameObject* deco = MakeImage("Decoration", canvas->transform(), {-200, 0}, {100, 100});
    deco->GetComponent<Image>()->raycastTarget = false;
    MakeImage("Panel", canvas->transform(), {200, 0}, {100, 100});
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);

    input().SetMousePosition(Screen({-200, 0}));
    StepFrames(1);
    EXPECT_FALSE(es->IsPointerOverGameObject());
    input().SetMousePosition(Screen({200, 0}));
    StepFrames(1);
    EXPECT_TRUE(es->IsPointerOverGameObject());
    EXPECT_TRUE(es->IsPointerOverGameObject(PointerEventData::kMousePointerId));

    // A finger: answered per finger id, also in the frame it lifts.
    input().TouchDown(3, Screen({200, 0}));
    StepFrames(1);
    EXPECT_TRUE(es->IsPointerOverGameObject(3));
    EXPECT_FALSE(es->IsPointerOverGameObject(4));
    input().TouchUp(3, Screen({200, 0}));
    StepFrames(1);
    // The lifting frame raycasts before it releases the finger, so the answer stays true for that
    // frame. The next Process clears it and finger 3 is not reported again.
    EXPECT_TRUE(es->IsPointerOverGameObject(3));
    StepFrames(1);
    EXPECT_FALSE(es->IsPointerOverGameObject(3));
}

// The content is 900 tall in a view of 300, which leaves 600 to scroll; the expected positions
// below rest on that number.
TEST_F(EventRouting, DraggingAListDoesNotClickTheRowUnderIt) {
    Canvas* canvas = MakeCanvas();
    GameObject* view = MakeImage("List", canvas->transform(), {0, 0}, {300, 300});
    GameObject* content = MakeImage("Content", view->transform(), {0, 0}, {300, 900});
    auto* contentRt = static_cast<RectTransform*>(content->transform());
    contentRt->pivot = {0.5f, 1};
    contentRt->anchorMin = contentRt->anchorMax = {0.5f, 1};
    contentRt->anchoredPosition = {0, 0};  // top edges aligned
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = contentRt;
    scroll->horizontal = false;
    scroll->inertia = false;
    scroll->movementType = MovementType::Clamped;
    int clicks = 0;
    // Once anchored to the content's top edge below, the row's centre lies 150 under that edge.
    // The edge is at y = 150, so the row starts at the canvas centre.
    Button* rowButton = MakeButton("Row", content->transform(), {0, -150}, {300, 100}, &clicks);
    auto* rowRt = static_cast<RectTransform*>(rowButton->transform());
    rowRt->anchorMin = rowRt->anchorMax = {0.5f, 1};
    StepFrames(1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    Vector2 row = EventSystem::ScreenCenterOf(GameObject::Find("Canvas/List/Content/Row"));
    EXPECT_EQ(row, Screen({0, 0}));

    Vector2 changed{-1, -1};
    scroll->onValueChanged.AddListener([&](Vector2 v) { changed = v; });
    // Five steps of 24 px: the drag starts at the first one and follows the finger from there.
    Swipe(row, row + Vector2{0, 120});
    // List takes the drag and Row the press. Because they differ, starting the drag sends Row its
    // OnPointerUp and cancels the click.
    EXPECT_EQ(clicks, 0);
    // The step that crosses the threshold starts the drag without moving the content, so 120 - 24
    // = 96 remains. That is 96 of 600 from the top, a normalized position of 0.84.
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 96);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 96.0f / 600.0f, 1e-4f);
    EXPECT_NEAR(changed.y, scroll->verticalNormalizedPosition(), 1e-4f);

    // Clamped: dragging far past the end stops at the bottom.
    Swipe(Screen({0, -100}), Screen({0, 700}));
    // The finger travels 800 px while only 600 - 96 = 504 are left to scroll.
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 600);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);

    // A small movement, under the drag threshold, still clicks.
    scroll->set_verticalNormalizedPosition(1);
    StepFrames(1);
    // Two steps of 3 px end 6 px from the press, and 36 is below the squared default threshold of
    // 100. No drag starts, so the press target is kept and the release clicks.
    Swipe(row, row + Vector2{0, 6}, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 0);
}

TEST_F(EventRouting, HandlersThatDestroyTheirObjectAreSafe) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton("Once", canvas->transform(), {0, 0}, {100, 100}, &clicks);
    // The object goes away in the middle of the click delivery, not at the end of the frame. The
    // rest of the release and the exit events then find empty handles in its place.
    b->onClick.AddListener([b] { Object::DestroyImmediate(b->gameObject()); });
    StepFrames(1);
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GameObject::Find("Canvas/Once"), nullptr);
    // Nothing is left at this spot, so the tap runs a press and a release without any target.
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

// The other tests receive events without calling InstallUIEvents, so the fixture has already done
// it and this is the second call. The stored hook id makes it return early.
TEST_F(EventRouting, InstallingTwiceIsANoOp) {
    InstallUIEvents(*engine);
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeImage("Panel", canvas->transform(), {0, 0}, {100, 100});
    Record(go);
    StepFrames(1);
    Tap(Screen({0, 0}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "click:Panel"), 1);
}

}  // namespace
