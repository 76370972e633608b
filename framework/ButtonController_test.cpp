// Binding buttons by path and name, the press animation and its pivot table, re-binding, removal,
// and automatic binding.
#include "framework/ButtonController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Debuger.h"
#include "platform/core/Debug.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

// A canvas with a controller on it, plus a list of the log messages for the tests to search.
class ButtonControllerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Debuger::set_EnableLog(true);
        Engine::Current().Log().Subscribe(
            [this](const std::string& message, const std::string&, LogType) { logs.push_back(message); });
        canvas = GameObject::Create("Canvas", nullptr, true);
        // Added before the controller, whose Awake logs an error if it finds no canvas on its
        // object.
        canvas->AddComponent<Canvas>();
        ctrl = canvas->AddComponent<ButtonController>();
    }

    // A UI rectangle with an image (so that taps hit it), optionally a button.
    GameObject* Make(const std::string& name, GameObject* parent, Vector2 at, bool button = true,
                     Vector2 size = {200, 100}) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = RT(go);
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        go->AddComponent<Image>();
        if (button) go->AddComponent<Button>();
        return go;
    }
    static RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

    // Press and release on the object; the click is delivered in the last frame stepped here.
    void Tap(GameObject* go) {
        // Pressing and releasing take one frame each, so a tap advances time by two frames.
        Vector2 at = EventSystem::ScreenCenterOf(go);
        TouchDown(0, at);
        StepFrames(1);
        TouchUp(0, at);
        StepFrames(1);
    }

    // Frames stepped after the click frame until `done` holds (-1 if not within `limit`).
    int FramesUntil(const std::function<bool()>& done, int limit = 120) {
        // The condition is tested before each step, so 0 means it already held on entry.
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            StepFrames(1);
        }
        return -1;
    }

    bool Logged(const std::string& part) const {
        for (auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    GameObject* canvas = nullptr;
    ButtonController* ctrl = nullptr;
    std::vector<std::string> logs;
};

TEST_F(ButtonControllerTest, PathBindingRunsTheHandlerWithTheButtonAfterThePressAnimation) {
    GameObject* bar = Make("Bar", canvas, {0, 200}, false);
    GameObject* back = Make("GetBack", bar, {0, 0});
    std::vector<GameObject*> calls;
    EXPECT_EQ(ctrl->RegisterListenEvent("Bar/GetBack", [&](GameObject* b) { calls.push_back(b); }), back);

    Tap(back);
    EXPECT_TRUE(calls.empty()) << "the handler waits for the animation";
    EXPECT_LT(RT(back)->sizeDelta.x, 200.0f) << "shrinks from the click frame on";
    float smallest = RT(back)->sizeDelta.x;
    int frames = FramesUntil([&] {
        smallest = std::min(smallest, RT(back)->sizeDelta.x);
        return !calls.empty();
    });
    // 0.282 s at 60 frames a second.
    EXPECT_GE(frames, 16);
    // The clock passes 0.282 s on its 17th step (17 / 60 = 0.2833), the click frame being the
    // first. The task resumes one frame later to call the handler, so 17 is expected, with one
    // frame of slack each way.
    EXPECT_LE(frames, 18);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], back);
    // At the half-way point the shrink is 0.5 / 0.141 * 40, about 142, which leaves some 58 of the
    // 200.
    EXPECT_LT(smallest, 150.0f);
    EXPECT_EQ(RT(back)->sizeDelta, Vector2(200, 100)) << "ends at exactly its size";
    EXPECT_EQ(RT(back)->anchoredPosition, Vector2(0, 0));
    EXPECT_TRUE(Logged("ButtonControler: click button >> GetBack"));
}

// noEffect calls the handler from the click itself, and five more frames show that no animation
// starts late.
TEST_F(ButtonControllerTest, NoEffectRunsInTheClickFrameWithoutMoving) {
    GameObject* b = Make("updateClick", canvas, {0, 0});
    int calls = 0;
    // A bool as third argument selects the template overload, so the lone callback is the
    // after-callback.
    ctrl->RegisterListenEvent(
        "updateClick", [&](GameObject*) { ++calls; }, true);
    Tap(b);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(RT(b)->sizeDelta, Vector2(200, 100));
    StepFrames(5);
    EXPECT_EQ(RT(b)->sizeDelta, Vector2(200, 100));
    EXPECT_EQ(calls, 1);
}

// The before-callback precedes the busy check, so it runs for both taps, while the after-callback
// belongs to the one animation.
TEST_F(ButtonControllerTest, ClickDuringTheAnimationOnlyRunsTheBeforeCallback) {
    GameObject* b = Make("startPlay", canvas, {0, 0});
    std::vector<std::string> order;
    ctrl->RegisterListenEvent(
        "startPlay", [&](GameObject*) { order.push_back("before"); },
        [&](GameObject*) { order.push_back("after"); });
    Tap(b);
    EXPECT_EQ(order, std::vector<std::string>({"before"}));
    Tap(b);  // frames 1 and 2 of the animation
    EXPECT_EQ(order, std::vector<std::string>({"before", "before"}));
    StepSeconds(0.5);
    EXPECT_EQ(order, std::vector<std::string>({"before", "before", "after"}));
    // An animation started by the second tap would have restored the button only to its shrunken
    // size.
    EXPECT_EQ(RT(b)->sizeDelta, Vector2(200, 100));
}

TEST_F(ButtonControllerTest, ALoneBeforeCallbackIsTheAfterCallback) {
    GameObject* b = Make("Help", canvas, {0, 0});
    int calls = 0;
    // The explicit empty callback picks the two-callback overload, and RegisterListen then swaps
    // the pair.
    ctrl->RegisterListenEvent(
        "Help", [&](GameObject*) { ++calls; }, ButtonController::ButtonCallback{});
    Tap(b);
    EXPECT_EQ(calls, 0) << "not at once";
    StepSeconds(0.3);
    EXPECT_EQ(calls, 1);
}

// A path can name an object that is inactive or has no Button, while a bare name falls back to the
// collected buttons.
TEST_F(ButtonControllerTest, LookupByPathAndByName) {
    GameObject* panel = Make("Panel", canvas, {0, 0}, false);
    GameObject* hidden = Make("Hidden", panel, {0, 0});
    hidden->SetActive(false);
    GameObject* deep = Make("Deep", panel, {0, 0});
    // Label has no Button: its bare name finds nothing, but its path further down does.
    Make("Label", panel, {0, 0}, false);

    EXPECT_EQ(ctrl->RegisterListenEvent("Panel/Hidden", [](GameObject*) {}), hidden) << "inactive by path";
    EXPECT_EQ(ctrl->RegisterListenEvent("Deep", [](GameObject*) {}), deep) << "a button by bare name";
    EXPECT_EQ(ctrl->RegisterListenEvent("Label", [](GameObject*) {}), nullptr) << "not a button";
    EXPECT_EQ(ctrl->RegisterListenEvent("Panel/Nope", [](GameObject*) {}), nullptr);
    EXPECT_TRUE(Logged("Panel/Nope"));
    // Only Hidden and Deep were bound; the two failed lookups added no entry.
    EXPECT_EQ(ctrl->RegisterListenMap.size(), 2u);

    // A path that names an object without a button gives it one.
    GameObject* label = canvas->transform()->Find("Panel/Label")->gameObject();
    EXPECT_EQ(ctrl->RegisterListenEvent("Panel/Label", [](GameObject*) {}), label);
    EXPECT_NE(label->GetComponent<Button>(), nullptr);

    ctrl->RegisterListenEvent(static_cast<GameObject*>(nullptr), [](GameObject*) {});
    EXPECT_TRUE(Logged("可以尝试通过Name来注册事件"));
    EXPECT_EQ(ctrl->RegisterListenMap.size(), 3u);
}

TEST_F(ButtonControllerTest, RemovedButtonGoesDeadAtItsNextClick) {
    GameObject* b = Make("close", canvas, {0, 0});
    Button* button = b->GetComponent<Button>();
    int calls = 0;
    ctrl->RegisterListenEvent(
        b, [&](GameObject*) { ++calls; }, true);
    ctrl->RemoveListenEvent(b);
    // Removal touches only the map; the listener goes when the next click finds no entry.
    EXPECT_EQ(button->onClick.GetListenerCount(), 1);
    Tap(b);
    EXPECT_EQ(button->onClick.GetListenerCount(), 0);
    Tap(b);
    StepSeconds(0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(RT(b)->sizeDelta, Vector2(200, 100));
}

TEST_F(ButtonControllerTest, DisabledEntryIgnoresClicksUntilEnabledAgain) {
    GameObject* b = Make("download", canvas, {0, 0});
    int calls = 0;
    // Both callbacks raise the same counter, so one accepted click counts 2.
    ctrl->RegisterListenEvent(
        b, [&](GameObject*) { ++calls; }, [&](GameObject*) { ++calls; }, true);
    ctrl->EnableListenEvent(b, false);
    Tap(b);
    EXPECT_EQ(calls, 0);
    ctrl->EnableListenEvent(b, true);
    Tap(b);
    EXPECT_EQ(calls, 2);
    ctrl->EnableListenEvent(Make("unbound", canvas, {300, 0}), false);  // no entry: nothing
}

TEST_F(ButtonControllerTest, ReBindingKeepsTheFirstHandlerButChainsTheMapEntry) {
    GameObject* b = Make("setting", canvas, {0, 0});
    std::vector<std::string> calls;
    ctrl->RegisterListenEvent(
        b, [&](GameObject*) { calls.push_back("f"); }, true);
    ctrl->RegisterListenEvent(
        b, [&](GameObject*) { calls.push_back("g"); }, true);
    EXPECT_EQ(b->GetComponent<Button>()->onClick.GetListenerCount(), 1);
    // The listener captured the first entry, so the second binding changes nothing for a click.
    Tap(b);
    EXPECT_EQ(calls, std::vector<std::string>({"f"}));
    // The stored entry runs the newest handler first, then the one bound before.
    calls.clear();
    // Called straight from the map, because a click does not reach this entry.
    ctrl->RegisterListenMap.at(b->GetInstanceID())->afterFunc(b);
    EXPECT_EQ(calls, std::vector<std::string>({"g", "f"}));
}

TEST_F(ButtonControllerTest, CustomDurationSizeAndCurve) {
    GameObject* b = Make("OKToRestore", canvas, {0, 0});
    int calls = 0;
    const float D = 0.5f, s = 5;
    ctrl->RegisterListenEvent("OKToRestore", D, s, AnimationCurve::Linear(0, 0, 1, 1), nullptr,
                              [&](GameObject*) { ++calls; });
    Tap(b);
    float dt = 1.0f / 60.0f;
    // First step: f = (0.016667 / 0.5) / 0.25 = 0.1333 with a linear curve, so the width falls by
    // 0.1333 * 10 to 198.67 and the height to 98.67.
    float f = (dt / D) / (D / 2);
    EXPECT_NEAR(RT(b)->sizeDelta.x, 200 - f * 2 * s, 1e-3);
    EXPECT_NEAR(RT(b)->sizeDelta.y, 100 - f * 2 * s, 1e-3);
    int frames = FramesUntil([&] { return calls > 0; });
    EXPECT_GE(frames, 30);
    // Thirty steps of 1/60 add up to 0.5 give or take rounding, so the loop ends on step 30 or 31
    // and the handler follows one frame later.
    EXPECT_LE(frames, 31);
    EXPECT_EQ(RT(b)->sizeDelta, Vector2(200, 100));
    // Addresses are compared: the getter hands out BaseCurve itself, not a copy.
    EXPECT_EQ(&ctrl->GetCurve(ButtonController::CurveType::THREE), &ctrl->BaseCurve);
}

TEST_F(ButtonControllerTest, PivotTableKeepsTheCentreWhileShrinking) {
    struct Row {
        Vector2 pivot;
        Vector2 d;
    };
    // The eight tabled pivots, then the centre and an untabled one, both with no shift.
    const Row rows[] = {
        {{1, 1}, {-1, -1}},     {{0, 0}, {1, 1}},         {{0, 1}, {1, -1}},   {{1, 0}, {-1, 1}},
        {{1, 0.5f}, {-1, 0}},   {{0.5f, 1}, {0, -1}},     {{0.5f, 0}, {0, 1}}, {{0, 0.5f}, {1, 0}},
        {{0.5f, 0.5f}, {0, 0}}, {{0.25f, 0.75f}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "pivot " << row.pivot.x << "," << row.pivot.y);
        GameObject* b = Make("P", canvas, {0, 0});
        RT(b)->pivot = row.pivot;
        ctrl->RegisterListenEvent(b, [](GameObject*) {});
        Vector2 P0 = RT(b)->anchoredPosition, S0 = RT(b)->sizeDelta;
        // rect() is relative to the pivot, so adding the anchored position makes centres
        // comparable while the button moves.
        auto centre = [&] { return RT(b)->rect().center() + RT(b)->anchoredPosition; };
        Vector2 c0 = centre();
        Tap(b);
        // Five steps with the click frame, or 0.083 s, which is still in the shrinking half of
        // 0.141 s.
        StepFrames(4);
        Vector2 S = RT(b)->sizeDelta, P = RT(b)->anchoredPosition;
        ASSERT_LT(S.x, S0.x);
        // If the width has lost 40 and d.x is -1, the button has moved 20 to the left.
        EXPECT_NEAR(P.x, P0.x + 0.5f * (S0.x - S.x) * row.d.x, 1e-3);
        EXPECT_NEAR(P.y, P0.y + 0.5f * (S0.y - S.y) * row.d.y, 1e-3);
        // An untabled pivot such as (0.25, 0.75) gets no shift, so its centre is not expected to
        // hold.
        bool tabled = row.d != Vector2(0, 0) || row.pivot == Vector2(0.5f, 0.5f);
        if (tabled) {
            EXPECT_NEAR(centre().x, c0.x, 1e-3);
            EXPECT_NEAR(centre().y, c0.y, 1e-3);
        }
        StepSeconds(0.3);
        EXPECT_EQ(RT(b)->anchoredPosition, P0);
        EXPECT_EQ(RT(b)->sizeDelta, S0);
        // Each round puts its button in the same place, so the old one must be gone before the
        // next tap.
        Object::DestroyImmediate(b);
    }
    // Pivot (1, 0.5) moves left while it shrinks.
    GameObject* b = Make("Right", canvas, {0, 0});
    RT(b)->pivot = {1, 0.5f};
    ctrl->RegisterListenEvent(b, [](GameObject*) {});
    Tap(b);
    EXPECT_LT(RT(b)->anchoredPosition.x, 0.0f);
    EXPECT_EQ(RT(b)->anchoredPosition.y, 0.0f);
}

TEST_F(ButtonControllerTest, ControllerOffACanvasLogsAndBindsNothingAutomatically) {
    GameObject* plain = GameObject::Create("Plain");
    // Awake runs within AddComponent, so the message is already there on the next line.
    auto* c = plain->AddComponent<ButtonController>();
    EXPECT_TRUE(Logged("ButtonControler no add into Canvas, it is need!"));
    EXPECT_FALSE(c->Canvas);
    EXPECT_EQ(ctrl->Canvas.Get(), canvas) << "a canvas controller roots its lookups at itself";
}

// Builds the screen from a document, because Awake reads isAutoRegisterButton and a field set
// after AddComponent would come too late. auto_ is the controller under test; the ctrl of the base
// fixture stays on its own canvas.
class ButtonControllerAutoTest : public ButtonControllerTest {
protected:
    // Uses a 0.1 s press, a size of 10 and a linear curve, so the values differ from the defaults
    // and the 0.2 s steps below outlast a press.
    void Build(bool autoRegister, bool disableButtons) {
        std::string error;
        std::string doc = R"({ "scene": "Auto", "objects": [
            { "name": "Screen", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
              "components": [ { "type": "Canvas" },
                { "type": "ButtonController", "isAutoRegisterButton": )" +
                          std::string(autoRegister ? "true" : "false") + R"(, "disableButtons": )" +
                          std::string(disableButtons ? "true" : "false") + R"(,
                  "BaseAnimationDuration": 0.1, "BaseScaleSize": 10, "BaseCurve": "linear" } ],
              "children": [
                { "name": "A", "rect": { "anchoredPosition": [-300, 0], "size": [200, 100] },
                  "components": [ { "type": "Image" }, { "type": "Button" } ] },
                { "name": "B", "active": false, "rect": { "anchoredPosition": [300, 0], "size": [200, 100] },
                  "components": [ { "type": "Image" }, { "type": "Button" } ] } ] } ] })";
        // A failed ASSERT leaves only Build, not the calling test.
        ASSERT_TRUE(BuildSceneFromDocument(doc, "auto.json", *SceneManager::GetActiveScenePtr(), error))
            << error;
        screen = Find("Screen");
        auto_ = screen->GetComponent<ButtonController>();
        a = Find("Screen/A");
        b = Find("Screen/B");
    }
    GameObject* screen = nullptr;
    ButtonController* auto_ = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

TEST_F(ButtonControllerAutoTest, BindsEveryButtonAndAnimatesWithoutAHandler) {
    Build(true, false);
    EXPECT_FLOAT_EQ(auto_->BaseAnimationDuration, 0.1f);
    EXPECT_FLOAT_EQ(auto_->BaseScaleSize, 10);
    EXPECT_EQ(auto_->RegisterListenMap.size(), 2u) << "inactive buttons included";
    EXPECT_TRUE(auto_->RegisterListenMap.contains(b->GetInstanceID()));

    Tap(a);
    // Logged at the click, while the animation goes ahead without a handler.
    EXPECT_TRUE(Logged("ButtonControler >>:A.RegisterListenEvent()没有绑定按钮事件"));
    EXPECT_LT(RT(a)->sizeDelta.x, 200.0f);
    StepSeconds(0.2);
    EXPECT_EQ(RT(a)->sizeDelta, Vector2(200, 100));

    // A later binding replaces the entry; a second one chains the first after it.
    std::vector<std::string> calls;
    // The automatic listener looks its entry up by id, so this callback is used at the next tap.
    auto_->RegisterListenEvent("A", [&](GameObject*) { calls.push_back("g"); });
    Tap(a);
    StepSeconds(0.2);
    EXPECT_EQ(calls, std::vector<std::string>({"g"}));
    auto_->RegisterListenEvent("A", [&](GameObject*) { calls.push_back("h"); });
    Tap(a);
    StepSeconds(0.2);
    // The first g is left from the tap before; the second tap adds h and then the chained g.
    EXPECT_EQ(calls, std::vector<std::string>({"g", "h", "g"}));
    // The re-bindings only exchanged the entry, so no listener was added.
    EXPECT_EQ(a->GetComponent<Button>()->onClick.GetListenerCount(), 1);

    auto_->RemoveListenEvent(a);
    Tap(a);
    EXPECT_EQ(a->GetComponent<Button>()->onClick.GetListenerCount(), 0);
}

TEST_F(ButtonControllerAutoTest, DisableButtonsSilencesOnlyAutomaticallyBoundButtons) {
    Build(true, true);
    int calls = 0;
    // A already has an automatic entry, so this replaces it, and clicks still go through the check
    // of disableButtons.
    auto_->RegisterListenEvent(
        "A", [&](GameObject*) { ++calls; }, true);
    Tap(a);
    StepSeconds(0.2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(RT(a)->sizeDelta, Vector2(200, 100)) << "no animation either";

    // Without automatic binding the flag does not reach buttons bound by name.
    Object::DestroyImmediate(screen);
    // Now the flag is set but nothing is bound at load, so the binding by name attaches its own
    // listener, which does not read the flag.
    Build(false, true);
    EXPECT_TRUE(auto_->RegisterListenMap.empty());
    auto_->RegisterListenEvent(
        "A", [&](GameObject*) { ++calls; }, true);
    Tap(a);
    EXPECT_EQ(calls, 1);
}
