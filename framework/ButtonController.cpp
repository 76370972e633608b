/*
 * Attaches click listeners to buttons, keeps one shared entry per button and plays a
 * shrink-and-restore animation before the after-callback. The public registration calls funnel
 * into RegisterListen, which either adds a listener or swaps the map entry; AutoRegisterListener
 * adds listeners whose entries start without callbacks. A click passes through OnBoundClick or
 * OnAutoClick, depending on which kind of binding reached the button first, and from there to
 * PressAnimation unless noEffect cuts it short. A click on a button with no map entry only clears
 * its listeners.
 */
#include "framework/ButtonController.h"

#include "framework/Debuger.h"
#include "platform/core/Mathf.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

GLOBE_REGISTER(ButtonController, [](auto& t) {
    t.Field("isAutoRegisterButton", &ButtonController::isAutoRegisterButton);
    t.Field("disableButtons", &ButtonController::disableButtons);
    t.Field("BaseAnimationDuration", &ButtonController::BaseAnimationDuration);
    t.Field("BaseScaleSize", &ButtonController::BaseScaleSize);
    t.Field("BaseCurve", &ButtonController::BaseCurve);
    t.Field("Canvas", &ButtonController::Canvas);
});

void ButtonController::Awake() {
    // The global qualifier is needed because the member Canvas hides the component type of the
    // same name.
    bool isCanvas =
        GetComponent<::Canvas>() != nullptr && dynamic_cast<RectTransform*>(transform()) != nullptr;
    if (!Canvas && !isCanvas) {
        Debuger::LogError("ButtonControler no add into Canvas, it is need!");
        return;
    }
    Canvas = gameObject();
    if (isAutoRegisterButton) AutoRegisterListener();
}

// The argument is ignored and each curve type answers BaseCurve itself, so the reference is valid
// only as long as the controller.
const AnimationCurve& ButtonController::GetCurve(CurveType) const {
    return BaseCurve;
}

// Finds the pivot by exact comparison among the four corners and four edge midpoints. The tabled
// direction equals 1 - 2 * pivot, so (1, 0.5) gives (-1, 0). The centre needs no shift; it and any
// untabled pivot get (0, 0).
Vector2 ButtonController::PivotDirection(Vector2 pivot) {
    struct Row {
        Vector2 pivot;
        Vector2 direction;
    };
    static constexpr Row kRows[] = {
        {{1, 1}, {-1, -1}},   {{0, 0}, {1, 1}},     {{0, 1}, {1, -1}},   {{1, 0}, {-1, 1}},
        {{1, 0.5f}, {-1, 0}}, {{0.5f, 1}, {0, -1}}, {{0.5f, 0}, {0, 1}}, {{0, 0.5f}, {1, 0}},
    };
    for (const Row& row : kRows)
        if (row.pivot == pivot) return row.direction;
    return {0, 0};
}

// The flag marks the search as done even when it found nothing. Buttons added afterwards are
// missing from the list, and FindButton can reach them only through its path lookup.
const std::vector<Ref<Button>>& ButtonController::CollectButtons() {
    if (!m_buttonsCollected) {
        m_buttonsCollected = true;
        GameObject* root = Canvas ? Canvas.Get() : gameObject();
        for (Button* b : root->GetComponentsInChildren<Button>(true)) buttons.emplace_back(b);
    }
    return buttons;
}

GameObject* ButtonController::FindButton(const std::string& UIName) {
    GameObject* root = Canvas ? Canvas.Get() : gameObject();
    // The path lookup comes first and accepts an object without a Button; the search by bare name
    // covers buttons only and takes the first match.
    if (Transform* t = root->transform()->Find(UIName)) return t->gameObject();
    for (const Ref<Button>& b : CollectButtons())
        if (Button* button = b.Get(); button && button->gameObject()->name == UIName)
            return button->gameObject();
    Debuger::LogError("ButtonControler: can not find button >> " + UIName);
    return nullptr;
}

GameObject* ButtonController::RegisterByName(const std::string& UIName, float duration, float scaleSize,
                                             const AnimationCurve& curve, ButtonCallback beforeFun,
                                             ButtonCallback afterfun, bool noEffect) {
    GameObject* go = FindButton(UIName);
    if (go)
        RegisterListen(go, duration, scaleSize, curve, std::move(beforeFun), std::move(afterfun), noEffect,
                       false);
    return go;
}

GameObject* ButtonController::RegisterListenEvent(const std::string& UIName, ButtonCallback beforeFun,
                                                  ButtonCallback afterfun, bool noEffect) {
    // Zero duration and size stand for the base values, which PressAnimation reads at each press,
    // so later changes to them take effect; the curve is copied now.
    return RegisterByName(UIName, 0, 0, BaseCurve, std::move(beforeFun), std::move(afterfun), noEffect);
}

void ButtonController::RegisterListenEvent(const std::string& UIName, float duration, float scaleSize,
                                           const AnimationCurve& curve, ButtonCallback beforeFun,
                                           ButtonCallback afterfun, bool noEffect) {
    RegisterByName(UIName, duration, scaleSize, curve, std::move(beforeFun), std::move(afterfun), noEffect);
}

void ButtonController::RegisterListenEvent(GameObject* ui, ButtonCallback beforeFun, ButtonCallback afterfun,
                                           bool noEffect) {
    RegisterListen(ui, 0, 0, BaseCurve, std::move(beforeFun), std::move(afterfun), noEffect, true);
}

void ButtonController::RegisterListenEvent(GameObject* ui, float duration, float scaleSize,
                                           const AnimationCurve& curve, ButtonCallback beforeFun,
                                           ButtonCallback afterfun, bool noEffect) {
    RegisterListen(ui, duration, scaleSize, curve, std::move(beforeFun), std::move(afterfun), noEffect, true);
}

void ButtonController::RegisterListen(GameObject* ui, float duration, float scaleSize,
                                      const AnimationCurve& curve, ButtonCallback beforeFun,
                                      ButtonCallback afterfun, bool noEffect, bool byObject) {
    if (!ui || !ui->IsAlive()) {
        if (byObject)
            Debuger::LogError("第一个UI参数对象为null,如果此UI默认为disable,可以尝试通过Name来注册事件");
        return;
    }
    // A lone callback is always the after-callback.
    if (beforeFun && !afterfun) std::swap(beforeFun, afterfun);

    auto action = std::make_shared<ButtonAction>();
    action->go = ui;
    action->scaleSize = scaleSize;
    action->duration = duration;
    action->curve = curve;
    action->beforeFunc = std::move(beforeFun);
    action->afterFunc = std::move(afterfun);
    action->noEffect = noEffect;

    uint64_t id = ui->GetInstanceID();
    auto found = RegisterListenMap.find(id);
    if (found == RegisterListenMap.end()) {
        RegisterListenMap[id] = action;
        Button* button = ui->GetComponent<Button>();
        if (!button) button = ui->AddComponent<Button>();
        // The listener lives on the button and can outlive the controller, so it holds the
        // controller by handle. Once the controller is gone, the next click clears the button's
        // listeners.
        Ref<ButtonController> self(this);
        Ref<Button> buttonRef(button);
        button->onClick.AddListener([self, action, buttonRef] {
            if (ButtonController* ctrl = self.Get())
                ctrl->OnBoundClick(action, buttonRef);
            else if (Button* b = buttonRef.Get())
                b->onClick.RemoveAllListeners();
        });
        return;
    }
    // Re-binding: the new handler runs first, then the one bound before.
    ButtonCallback previous = found->second->afterFunc;
    // Binding f, then g, then h leaves an entry that runs h, g, f. An automatic entry has no
    // after-callback, so the first binding over it has nothing to chain. Only the after-callback
    // is carried over from the old entry.
    if (previous) {
        ButtonCallback latest = std::move(action->afterFunc);
        action->afterFunc = [latest, previous](GameObject* go) {
            if (latest) latest(go);
            previous(go);
        };
    }
    found->second = action;
}

void ButtonController::OnBoundClick(const std::shared_ptr<ButtonAction>& action, const Ref<Button>& button) {
    Button* b = button.Get();
    if (!b) return;
    if (!RegisterListenMap.contains(b->gameObject()->GetInstanceID())) {
        b->onClick.RemoveAllListeners();
        return;
    }
    if (!action->Enable) return;
    GameObject* go = b->gameObject();
    if (action->beforeFunc) action->beforeFunc(go);
    if (action->noEffect) {
        if (action->afterFunc) action->afterFunc(go);
    } else if (!action->isAnimation) {
        // The isAnimation test keeps two animations off one rectangle: a second would take the
        // half-shrunk size as the size to restore.
        StartPressAnimation(action);
    }
}

void ButtonController::AutoRegisterListener() {
    Ref<ButtonController> self(this);
    for (const Ref<Button>& ref : CollectButtons()) {
        Button* button = ref.Get();
        if (!button) continue;
        uint64_t id = button->gameObject()->GetInstanceID();
        // Buttons already bound by hand keep their entry and listener, so the call can be
        // repeated.
        if (RegisterListenMap.contains(id)) continue;
        auto action = std::make_shared<ButtonAction>();
        action->go = button->gameObject();
        action->curve = BaseCurve;
        RegisterListenMap[id] = action;
        // Captures the id, not the entry, so a callback registered later through RegisterListen is
        // picked up at the next click.
        button->onClick.AddListener([self, id, ref] {
            if (ButtonController* ctrl = self.Get())
                ctrl->OnAutoClick(id, ref);
            else if (Button* b = ref.Get())
                b->onClick.RemoveAllListeners();
        });
    }
}

void ButtonController::OnAutoClick(uint64_t id, const Ref<Button>& button) {
    Button* b = button.Get();
    if (!b) return;
    auto found = RegisterListenMap.find(id);
    if (found == RegisterListenMap.end()) {
        b->onClick.RemoveAllListeners();
        return;
    }
    // Held by value: a before-callback may re-bind or remove the entry.
    std::shared_ptr<ButtonAction> action = found->second;
    // The one place disableButtons is read, so it has no effect on buttons first bound by hand.
    if (!action->Enable || disableButtons) return;
    GameObject* go = b->gameObject();
    if (action->beforeFunc) action->beforeFunc(go);
    if (!action->afterFunc)
        Debuger::LogError("ButtonControler >>:" + go->name +
                          ".RegisterListenEvent()没有绑定按钮事件,将不会有事件回调!");
    if (!action->isAnimation) StartPressAnimation(action);
}

void ButtonController::RemoveListenEvent(GameObject* ui) {
    // An animation already running shares ownership of the entry, so it still finishes and calls
    // its after-callback.
    if (ui) RegisterListenMap.erase(ui->GetInstanceID());
}

void ButtonController::EnableListenEvent(GameObject* ui, bool enable) {
    if (!ui) return;
    auto found = RegisterListenMap.find(ui->GetInstanceID());
    if (found != RegisterListenMap.end()) found->second->Enable = enable;
}

void ButtonController::StartPressAnimation(const std::shared_ptr<ButtonAction>& action) {
    action->isAnimation = true;
    StartTask(PressAnimation(action));
}

// Takes the entry by value, because a reference parameter could dangle once the caller has
// returned at the first wait. Both halves are do-while loops, so each writes at least once even if
// a single frame outlasts the whole duration.
Task ButtonController::PressAnimation(std::shared_ptr<ButtonAction> action) {
    const float D = action->duration != 0 ? action->duration : BaseAnimationDuration;
    const float s = action->scaleSize != 0 ? action->scaleSize : BaseScaleSize;
    const AnimationCurve curve = action->curve;
    auto C = [&curve](float x) { return curve.length() == 0 ? x : curve.Evaluate(x); };
    // Looked up anew after each wait, because the button may be destroyed in the meantime.
    auto rect = [&action]() -> RectTransform* {
        GameObject* go = action->go.Get();
        return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
    };

    // A button without a UI rectangle only waits out the animation.
    Vector2 S0, P0, d;
    if (RectTransform* rt = rect()) {
        S0 = rt->sizeDelta;
        P0 = rt->anchoredPosition;
        d = PivotDirection(rt->pivot);
    }
    // K is the size lost per unit of f: 40 on each axis for s = 20.
    const Vector2 K{2 * s, 2 * s};
    const float H = D / 2;
    float t = 0;

    // Shrinking half. f is left unclamped, as the look was tuned with it.
    do {
        t += Time::deltaTime();
        // With D = 0.282, H is 0.141; a curve value of 0.5 at the half gives f = 3.55, which takes
        // about 142 off width and height when K is 40.
        float f = C(Mathf::Clamp01(t / D)) / H;
        if (RectTransform* rt = rect()) {
            // Shifts by half of what the size loses, along d, so the centre holds still.
            rt->anchoredPosition = P0 + f * Vector2{0.5f * K.x * d.x, 0.5f * K.y * d.y};
            rt->sizeDelta = S0 - f * K;
        }
        co_await NextFrame{};
    } while (t <= H);

    // Restoring half: back from wherever the shrinking ended.
    Vector2 Se = S0, Pe = P0;
    if (RectTransform* rt = rect()) {
        Se = rt->sizeDelta;
        Pe = rt->anchoredPosition;
    }
    do {
        t += Time::deltaTime();
        // t runs on from the first half. The last pass has t > D, which the clamp turns into 1, so
        // a curve that ends at 1 lands back on S0 and P0.
        float g = C(Mathf::Clamp01(t / D));
        if (RectTransform* rt = rect()) {
            rt->anchoredPosition = Pe + g * (P0 - Pe);
            rt->sizeDelta = Se + g * (S0 - Se);
        }
        co_await NextFrame{};
    } while (t <= D);

    GameObject* go = action->go.Get();
    Debuger::Log("ButtonControler: click button >> " + (go ? go->name : std::string()));
    // Cleared before the after-callback runs, and also when the button is gone.
    action->isAnimation = false;
    if (action->afterFunc && go) action->afterFunc(go);
}
