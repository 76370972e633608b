#pragma once
// The state of one pointer (a finger or the mouse) as the event system tracks it and hands it to
// event handlers. Positions are screen pixels, origin at the bottom left.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/RaycastResult.h"

enum class InputButton { Left, Right, Middle };

// What every UI event carries; a handler may mark it used.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
    void Reset() { used = false; }
    Ref<GameObject> selectedObject;
};

class PointerEventData : public BaseEventData {
public:
    static constexpr int kMousePointerId = -1;

    int pointerId = kMousePointerId;
    Vector2 position;
    Vector2 delta;  // movement since the previous frame
    Vector2 pressPosition;
    InputButton button = InputButton::Left;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last press
    Vector2 scrollDelta;

    Ref<GameObject> pointerEnter;     // the object the pointer is over (the raycast hit)
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit at the press, handler or not
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;           // the object that takes drags of this press
    std::vector<Ref<GameObject>> hovered;  // pointerEnter and the ancestors that got an enter

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }
};
