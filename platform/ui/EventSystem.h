#pragma once
// Routes pointer input to UI objects. The state is per engine and works whether or not a scene
// carries an EventSystem component; the component only lets a document set the drag threshold.
//
// Each frame, in the Input phase after input is read (InstallUIEvents), every root canvas is fitted
// to the screen and each pointer is processed: the fingers when any finger is down, else the mouse
// (pointer id -1, left button).
//   - press: the enter target is updated, OnPointerDown goes to the first object at or above the hit
//     with a down handler; that object (or, when none, the first with a click handler) is the press
//     target. The first object at or above with a drag handler will take drags.
//   - release: OnPointerUp goes to the press target; OnPointerClick too when the first object with a
//     click handler at or above the release hit is the press target and the click was not cancelled.
//     A drag that was started ends with OnEndDrag.
//   - moving beyond pixelDragThreshold while pressed starts a drag (OnBeginDrag, then OnDrag each
//     moving frame); when the drag target is not the press target, the press target gets
//     OnPointerUp and the click is cancelled (a list scrolled by a drag does not click its rows).
//   - enter/exit: when the hit object changes, objects left get OnPointerExit and objects entered
//     OnPointerEnter, ancestors included, up to the common ancestor. A finger that lifts exits all.
//   - the mouse wheel goes to the first IScrollHandler at or above the hit.
// A cancelled touch releases without a click.
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"

class EventSystem : public Component {
    GLOBE_COMPONENT(EventSystem)
public:
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    // The enabled EventSystem component enabled last, or the engine's built-in one; never null.
    static EventSystem* current();

    // Whether the mouse, or any finger down in this frame, is over a raycast-target UI graphic.
    bool IsPointerOverGameObject() const;
    // The same for one pointer: a finger id, or -1 for the mouse.
    bool IsPointerOverGameObject(int pointerId) const;

    GameObject* currentSelectedGameObject() const;
    // Sends OnDeselect to the old selection and OnSelect to the new one.
    void SetSelectedGameObject(GameObject* go);

    // The state of a pointer seen this frame, or null.
    const PointerEventData* GetPointerData(int pointerId) const;

    // Every UI graphic under a screen point, top-most first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);
    // The screen-pixel centre of a UI object's rectangle; for another object, its position through
    // Camera::main() (its x and y when there is no camera).
    static Vector2 ScreenCenterOf(const GameObject* go);

    // One frame of pointer processing (the Input hook runs it).
    static void Process();

    void OnEnable() override;
    void OnDisable() override;
};

// Registers the UI event hook in the Input phase; call it after InstallInput. Installing twice is
// a no-op.
void InstallUIEvents(Engine& engine);
