/*
 * Turns each frame's touch and mouse readings into calls on UI handler interfaces.
 * EventSystem::Process refreshes the canvases, then takes each touch or, with none reported, the
 * mouse: Locate raycasts the position, Press and Release choose and clear the targets,
 * HandlePointerExitAndEnter moves the hover, and Drag comes last. What has to survive between
 * frames sits in one PointerEventData per pointer inside EventSystemState, which belongs to the
 * current engine. Handlers may destroy objects, so hover, press and drag targets are kept as Ref
 * handles that are read again after a call.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/core/render/Camera.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransformUtility.h"

GLOBE_REGISTER(EventSystem, [](auto& t) {
    t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    t.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
});

namespace {

// Two presses of the same object closer than this count up clickCount.
constexpr float kDoubleClickTime = 0.3f;

struct EventSystemState : EngineService {
    int hookId = 0;
    // References into this map are held while handlers run. std::map keeps them valid when other
    // ids are added or erased, which a vector would not.
    std::map<int, PointerEventData> pointers;
    std::map<int, bool> overUI;  // pointers seen this frame
    Ref<GameObject> selected;
    std::vector<Ref<EventSystem>> components;  // enabled ones, in enabling order
    std::unique_ptr<EventSystem> builtIn;      // stands in when no scene carries one
    // True only while SetSelectedGameObject sends its events; a nested call is refused on it.
    bool selecting = false;
};

EventSystemState& State() {
    return Engine::Current().Service<EventSystemState>();
}

using namespace ExecuteEvents;

// Compares each object from a upward with the whole chain above b, so the first match is the
// deepest shared one. Either argument can be the answer: for a panel and a button inside it, the
// panel is returned. Separate trees give null.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        for (Transform* u = b->transform(); u; u = u->parent())
            if (t == u) return t->gameObject();
    return nullptr;
}

// Moves the hover from data.pointerEnter to newEnter, where null means over nothing. Exits run
// from the old object upward, then enters from the new one upward, both stopping below the common
// ancestor. Going from Left to Right under one Parent gives exit Left, enter Right and nothing for
// Parent.
void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    // A destroyed hover object leaves no parent chain to walk. Its ancestors are still listed in
    // data.hovered, so they get their exit from there.
    if (!newEnter || !data.pointerEnter) {
        auto hovered = data.hovered;
        for (auto& h : hovered)
            Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    // A resting pointer comes here each frame with the same object; this return keeps its enter
    // events from repeating.
    if (data.pointerEnter == newEnter) return;
    GameObject* common = FindCommonRoot(data.pointerEnter.Get(), newEnter);
    if (GameObject* old = data.pointerEnter.Get()) {
        // Handlers may destroy objects: walk a list of handles taken first.
        std::vector<Ref<GameObject>> leaving;
        for (Transform* t = old->transform(); t; t = t->parent()) {
            if (common && t->gameObject() == common) break;
            leaving.emplace_back(t->gameObject());
        }
        for (auto& r : leaving) {
            Execute<IPointerExitHandler>(r.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            std::erase_if(data.hovered, [&](const Ref<GameObject>& h) { return !h || h == r; });
        }
    }
    data.pointerEnter = newEnter;
    std::vector<Ref<GameObject>> entering;
    for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent())
        entering.emplace_back(t->gameObject());
    for (auto& r : entering) {
        Execute<IPointerEnterHandler>(r.Get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        // An object destroyed by its own enter handler is left out, as it can receive no exit
        // later.
        if (r) data.hovered.push_back(r);
    }
}

// Clears the selection when the nearest select handler at or above the pressed object is not the
// selected one. Pressing a label inside the selected button keeps it; pressing empty space, where
// the lookup gives null, drops it. Nothing new is selected here.
void DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& data) {
    GameObject* selectHandler = GetEventHandler<ISelectHandler>(currentOver);
    if (selectHandler != State().selected.Get()) {
        data.selectedObject = nullptr;
        EventSystem::current()->SetSelectedGameObject(nullptr);
    }
}

// The press and drag targets are stored only after OnPointerDown has run, so a down handler does
// not see the new ones in data yet.
void Press(PointerEventData& data, GameObject* currentOver) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    data.used = false;

    DeselectIfSelectionChanged(currentOver, data);
    if (data.pointerEnter != currentOver) HandlePointerExitAndEnter(data, currentOver);

    Ref<GameObject> over(currentOver);
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        over.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(over.Get());

    float now = Time::unscaledTime();
    // clickTime is the previous press, not the first of the run, so only the gaps count: presses
    // at 1.0, 1.2 and 1.4 s give 1, 2 and 3, although the last comes 0.4 s after the first.
    if (pressed && data.lastPress == pressed && now - data.clickTime < kDoubleClickTime)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;

    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.lastPress = pressed;
    data.pointerDrag = GetEventHandler<IDragHandler>(over.Get());
    // useDragThreshold was set to true above, so a handler that clears it here makes the drag
    // start with the first movement.
    if (GameObject* drag = data.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void Release(PointerEventData& data, GameObject* currentOver) {
    Ref<GameObject> over(currentOver);
    if (GameObject* press = data.pointerPress.Get())
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over.Get());
    // pointerPress is read again because OnPointerUp may have destroyed the target. The non-null
    // test also matters over empty space, where clickHandler is null and would equal an empty
    // press target.
    if (data.eligibleForClick && data.pointerPress && data.pointerPress == clickHandler)
        Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // OnEndDrag still sees dragging as true, but the press target is already cleared by then.
    if (data.dragging)
        if (GameObject* drag = data.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag = nullptr;
}

void Drag(PointerEventData& data, int threshold) {
    if (!data.IsPointerMoving() || !data.pointerDrag) return;
    if (!data.dragging) {
        float t = static_cast<float>(threshold);
        // Measured from the press position, so slow movement adds up over frames. With a threshold
        // of 10, 6 px gives 36 < 100 and no drag, while 24 px gives 576 and starts one; exactly 10
        // px is enough.
        bool far = (data.pressPosition - data.position).sqrMagnitude() >= t * t;
        if (data.useDragThreshold && !far) return;
        Execute<IBeginDragHandler>(data.pointerDrag.Get(),
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // When one object takes both the press and the drag, this block is skipped and releasing on it
    // can still click.
    if (data.pointerPress != data.pointerDrag.Get()) {
        if (GameObject* press = data.pointerPress.Get())
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    if (GameObject* drag = data.pointerDrag.Get())
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

// Updates a pointer's position and raycast; returns the object it is over.
GameObject* Locate(PointerEventData& data, Vector2 position, bool fresh) {
    // A new or newly pressed pointer has no earlier position worth comparing with. Starting from
    // the present one makes delta zero instead of a jump.
    if (fresh) data.position = position;
    data.delta = position - data.position;
    data.position = position;
    auto hits = GraphicRaycaster::RaycastAll(position);
    // A miss is stored as well, so the hit of an earlier frame does not linger.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    State().overUI[data.pointerId] = !hits.empty();
    return data.pointerCurrentRaycast.gameObject.Get();
}

void ProcessTouch(const Touch& touch, int threshold) {
    auto& state = State();
    bool fresh = !state.pointers.count(touch.fingerId);
    PointerEventData& data = state.pointers[touch.fingerId];
    data.pointerId = touch.fingerId;
    data.button = InputButton::Left;
    data.scrollDelta = {};
    bool pressed = touch.phase == TouchPhase::Began;
    bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    GameObject* over = Locate(data, touch.position, fresh || pressed);
    Ref<GameObject> overRef(over);
    if (pressed) Press(data, over);
    if (released) {
        // Only the click is ruled out: Release still sends OnPointerUp and ends a running drag, so
        // handlers are not left in a pressed state.
        if (touch.phase == TouchPhase::Canceled) data.eligibleForClick = false;
        Release(data, overRef.Get());
        HandlePointerExitAndEnter(data, nullptr);
        // The exits had to go out first, because data refers into the map and is dead after this
        // line.
        state.pointers.erase(touch.fingerId);
        return;
    }
    HandlePointerExitAndEnter(data, overRef.Get());
    Drag(data, threshold);
}

// Nothing erases the mouse entry, so its hover and click count carry over between frames. When a
// press and a release are read in the same frame, both are handled, press first.
void ProcessMouse(InputDevice& input, int threshold) {
    auto& state = State();
    bool fresh = !state.pointers.count(PointerEventData::kMousePointerId);
    PointerEventData& data = state.pointers[PointerEventData::kMousePointerId];
    data.pointerId = PointerEventData::kMousePointerId;
    data.button = InputButton::Left;
    data.scrollDelta = input.scrollDelta();
    GameObject* over = Locate(data, input.mousePosition(), fresh);
    Ref<GameObject> overRef(over);
    if (input.MouseDown(0)) Press(data, over);
    if (input.MouseUp(0)) {
        Release(data, overRef.Get());
        // The hover may have been held on the pressed object; refresh it.
        if (data.pointerEnter != overRef.Get()) {
            // Going through null exits everything hovered, so ancestors shared by the old and new
            // object get an exit and a fresh enter too.
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, overRef.Get());
        }
    }
    HandlePointerExitAndEnter(data, overRef.Get());
    Drag(data, threshold);
    if (data.IsScrolling())
        ExecuteHierarchy<IScrollHandler>(overRef.Get(), [&](IScrollHandler& h) { h.OnScroll(data); });
}

// Runs after the pointers, so an object selected by a press gets its first update in the same
// frame.
void UpdateSelected() {
    GameObject* selected = State().selected.Get();
    if (!selected) return;
    BaseEventData data;
    data.selectedObject = selected;
    Execute<IUpdateSelectedHandler>(selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& state = State();
    std::erase_if(state.components, [](const Ref<EventSystem>& r) { return !r; });
    if (!state.components.empty()) return state.components.back().Get();
    // A component on no object: it only forwards to the engine's state.
    if (!state.builtIn) state.builtIn = std::make_unique<EventSystem>();
    return state.builtIn.get();
}

// Joining at the back makes this component the current one. When it is disabled, the one enabled
// before it takes over again.
void EventSystem::OnEnable() {
    State().components.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(State().components, [this](const Ref<EventSystem>& r) { return !r || r.Get() == this; });
}

bool EventSystem::IsPointerOverGameObject() const {
    for (auto& [id, over] : State().overUI)
        if (over) return true;
    return false;
}

// overUI is cleared at the start of Process, not when a finger lifts, so a lifted finger keeps its
// answer until the next frame.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto& overUI = State().overUI;
    auto it = overUI.find(pointerId);
    return it != overUI.end() && it->second;
}

GameObject* EventSystem::currentSelectedGameObject() const {
    return State().selected.Get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    auto& state = State();
    if (state.selecting) {
        Debug::LogError("[EventSystem] SetSelectedGameObject called while a selection is being made");
        return;
    }
    if (state.selected == go) return;
    state.selecting = true;
    BaseEventData data;
    if (GameObject* old = state.selected.Get()) {
        data.selectedObject = old;
        Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    }
    // The selection reads as the old object inside OnDeselect and as the new one inside OnSelect.
    // With go null, no OnSelect follows.
    state.selected = go;
    if (GameObject* now = state.selected.Get()) {
        data.selectedObject = now;
        Execute<ISelectHandler>(now, [&](ISelectHandler& h) { h.OnSelect(data); });
    }
    state.selecting = false;
}

// The result points into the live map. For a finger it dies when the lift erases the entry, so
// don't keep it across frames.
const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto& pointers = State().pointers;
    auto it = pointers.find(pointerId);
    return it == pointers.end() ? nullptr : &it->second;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) {
    return GraphicRaycaster::RaycastAll(screenPosition);
}

Vector2 EventSystem::ScreenCenterOf(const GameObject* go) {
    if (!go) return {};
    if (auto* rt = dynamic_cast<const RectTransform*>(go->transform())) {
        Vector3 world = rt->TransformPoint(rt->rect().center());
        return RectTransformUtility::WorldToScreenPoint(RectTransformUtility::EventCameraFor(rt), world);
    }
    Vector3 p = go->transform()->position();
    if (Camera* cam = Camera::main()) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    return {p.x, p.y};
}

void EventSystem::Process() {
    // Rectangles are brought up to date before the raycasts, so hits match this frame's layout.
    Canvas::ForceUpdateCanvases();
    auto& state = State();
    state.overUI.clear();
    // Read once, so a handler that enables another EventSystem changes the threshold from the next
    // frame on.
    int threshold = current()->pixelDragThreshold;
    InputDevice& input = InputDevice::Get();
    // Copy: a handler may change the input state (a test injecting the next event).
    std::vector<Touch> touches = input.Touches();
    // While touches are reported the mouse is not processed at all, so its hover stays as it was.
    if (!touches.empty()) {
        for (const Touch& t : touches) ProcessTouch(t, threshold);
    } else if (input.mousePresent()) {
        ProcessMouse(input, threshold);
    }
    UpdateSelected();
}

void InstallUIEvents(Engine& engine) {
    auto& state = engine.Service<EventSystemState>();
    // A non-zero id marks the hook as installed. The hook goes to the engine passed in, while
    // Process finds its state through Engine::Current(), so that engine must be current when its
    // frames run.
    if (state.hookId != 0) return;
    state.hookId = engine.AddFrameHook(FramePhase::Input, [] { EventSystem::Process(); });
}
