#pragma once
// Binds handlers to the buttons of a screen by path ("Bar/GetBack") or bare name ("GetBack"),
// plays a short press animation and only then calls the handler. Sits on the screen's canvas.
//
//   btnCtrl->RegisterListenEvent("startPlay", [this](GameObject* b) { Play(b); });
//   btnCtrl->RegisterListenEvent("updateClick", [this](GameObject*) { CheckVersion(); }, true);  // no
//   animation
//
// One entry per button, keyed by the button object's instance id. A click handler keeps the entry
// of its first binding; re-binding only changes the map entry, which that handler consults to see
// whether the button is still registered. Automatically bound buttons read the map at each click.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/Vector.h"

class Button;

class ButtonController : public Component {
    GLOBE_COMPONENT(ButtonController)
public:
    using ButtonCallback = std::function<void(GameObject*)>;

    enum class CurveType { ONE = 0, TWO = 1, THREE = 2 };

    // One registration entry.
    struct ButtonAction {
        Ref<GameObject> go;
        float scaleSize = 0;  // 0: BaseScaleSize
        float duration = 0;   // 0: BaseAnimationDuration
        AnimationCurve curve;
        ButtonCallback beforeFunc;  // at once on click
        ButtonCallback afterFunc;   // after the press animation (or at once with noEffect)
        bool isAnimation = false;
        bool noEffect = false;
        bool Enable = true;
    };

    // Settings.
    bool isAutoRegisterButton = false;
    bool disableButtons = false;  // automatically bound buttons ignore clicks while set
    float BaseAnimationDuration = 0.282f;
    float BaseScaleSize = 20;
    AnimationCurve BaseCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    Ref<GameObject> Canvas;  // root of the lookups; the controller's own object once awake

    std::map<uint64_t, std::shared_ptr<ButtonAction>> RegisterListenMap;
    // Every button under Canvas, inactive ones included; collected once, on first need.
    std::vector<Ref<Button>> buttons;

    // By name or path. A lone callback is the after-callback. Answers the button, or null when
    // nothing matches (logged, nothing bound).
    template <class NoEffect = bool>
    requires std::same_as<NoEffect, bool> GameObject* RegisterListenEvent(const std::string& UIName,
                                                                          ButtonCallback afterfun,
                                                                          NoEffect noEffect = false) {
        return RegisterByName(UIName, 0, 0, BaseCurve, nullptr, std::move(afterfun), noEffect);
    }
    GameObject* RegisterListenEvent(const std::string& UIName, ButtonCallback beforeFun,
                                    ButtonCallback afterfun, bool noEffect = false);
    void RegisterListenEvent(const std::string& UIName, float duration, float scaleSize,
                             const AnimationCurve& curve, ButtonCallback beforeFun, ButtonCallback afterfun,
                             bool noEffect = false);

    // By object (a null object is logged and binds nothing).
    template <class NoEffect = bool>
    requires std::same_as<NoEffect, bool>
    void RegisterListenEvent(GameObject* ui, ButtonCallback afterfun, NoEffect noEffect = false) {
        RegisterListen(ui, 0, 0, BaseCurve, nullptr, std::move(afterfun), noEffect, true);
    }
    void RegisterListenEvent(GameObject* ui, ButtonCallback beforeFun, ButtonCallback afterfun,
                             bool noEffect = false);
    void RegisterListenEvent(GameObject* ui, float duration, float scaleSize, const AnimationCurve& curve,
                             ButtonCallback beforeFun, ButtonCallback afterfun, bool noEffect = false);

    // Deletes the entry; the button goes dead at its next click.
    void RemoveListenEvent(GameObject* ui);
    // Sets the entry's Enable; nothing when the button has no entry.
    void EnableListenEvent(GameObject* ui, bool enable);

    // Binds every button under Canvas that has no entry yet, with no callbacks.
    void AutoRegisterListener();

    const AnimationCurve& GetCurve(CurveType type) const;

    // The way a button with this pivot moves while it shrinks, so that its centre stays put.
    static Vector2 PivotDirection(Vector2 pivot);

    void Awake() override;

private:
    GameObject* FindButton(const std::string& UIName);
    const std::vector<Ref<Button>>& CollectButtons();
    GameObject* RegisterByName(const std::string& UIName, float duration, float scaleSize,
                               const AnimationCurve& curve, ButtonCallback beforeFun, ButtonCallback afterfun,
                               bool noEffect);
    void RegisterListen(GameObject* ui, float duration, float scaleSize, const AnimationCurve& curve,
                        ButtonCallback beforeFun, ButtonCallback afterfun, bool noEffect, bool byObject);
    void OnBoundClick(const std::shared_ptr<ButtonAction>& action, const Ref<Button>& button);
    void OnAutoClick(uint64_t id, const Ref<Button>& button);
    void StartPressAnimation(const std::shared_ptr<ButtonAction>& action);
    Task PressAnimation(std::shared_ptr<ButtonAction> action);

    bool m_buttonsCollected = false;
};
