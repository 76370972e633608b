/*
 * Pans and zooms an orthographic camera from touch, mouse and wheel input. Awake records the
 * starting position and size, which ResetState restores. Each Update first settles whether the
 * press belongs to the UI, then changes size, and only then pans, because the pan distance depends
 * on size. x, y and size hold the state between frames, and the transform and the camera are
 * written from them.
 */
#include "ar/virtualglobe/FreeCamera.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

GLOBE_REGISTER(FreeCamera, [](auto& t) {
    t.Field("enable", &FreeCamera::enable);
    t.Field("zoomSpeed", &FreeCamera::zoomSpeed);
    t.Field("sizeMin", &FreeCamera::sizeMin);
    t.Field("sizeMax", &FreeCamera::sizeMax);
    t.Field("xSpeed", &FreeCamera::xSpeed);
    t.Field("ySpeed", &FreeCamera::ySpeed);
    t.Field("XSpanLimitLeft", &FreeCamera::XSpanLimitLeft);
    t.Field("XSpanLimitRight", &FreeCamera::XSpanLimitRight);
    t.Field("YSpanLimitBottom", &FreeCamera::YSpanLimitBottom);
    t.Field("YSpanLimitTop", &FreeCamera::YSpanLimitTop);
});

void FreeCamera::Awake() {
    isTouchingUI = false;
    targetCamera = GetComponent<Camera>();
    if (targetCamera) size = defaultSize = targetCamera->orthographicSize;
    defaultPosition = transform()->position();
    x = defaultPosition.x;
    y = defaultPosition.y;
    z = defaultPosition.z;
}

void FreeCamera::ResetState() {
    transform()->set_position(defaultPosition);
    size = defaultSize;
    if (targetCamera) targetCamera->orthographicSize = defaultSize;
    x = defaultPosition.x;
    y = defaultPosition.y;
}

// The flag is set only on the frame a press begins, so dragging onto or off the UI later does not
// change it.
void FreeCamera::UpdateTouchingUI() {
    int touches = Input::touchCount();
    Touch first = touches > 0 ? Input::GetTouch(0) : Touch{};
    if (Input::GetMouseButtonDown(0) || (touches > 0 && first.phase == TouchPhase::Began)) {
        int pointer = touches > 0 ? first.fingerId : -1;
        if (EventSystem::current()->IsPointerOverGameObject(pointer)) isTouchingUI = true;
    } else if (Input::GetMouseButtonUp(0) || (touches == 0 && !Input::GetMouseButton(0)) ||
               (touches > 0 && (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled))) {
        // A mouse press has no touch at all: it lasts while the button is held.
        isTouchingUI = false;
    }
}

void FreeCamera::Update() {
    if (!enable) return;
    UpdateTouchingUI();
    if (isTouchingUI) return;
    int touches = Input::touchCount();
    if (touches == 2) {
        Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        float previous = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        float current = Vector2::Distance(a.position, b.position);
        fDistance = std::clamp(size + (previous - current) * zoomSpeed * 0.05f, sizeMin, sizeMax);
        // Moves a quarter of the remaining way per frame, whatever the frame time, so the zoom
        // eases in.
        size = size + (fDistance - size) * 0.25f;
    }
    // On the desktop the wheel zooms as a pinch does (a notch up brings the map closer), unless it
    // scrolls a list under the pointer.
    float wheel = Input::mouseScrollDelta().y;
    if (wheel != 0 && !EventSystem::current()->IsPointerOverGameObject(-1))
        size = std::clamp(size - wheel * zoomSpeed, sizeMin, sizeMax);
    if (targetCamera) targetCamera->orthographicSize = size;
    // A finger counts as the primary button, as the mouse it stands in for.
    bool pressed = Input::GetMouseButton(0) || touches > 0;
    // Leaves only after the size has been written, so a pinch still zooms but does not pan.
    if (!pressed || touches >= 2) return;
    float dx = Input::GetAxis("Mouse X"), dy = Input::GetAxis("Mouse Y");
    if (touches == 1) {
        Vector2 delta = Input::GetTouch(0).deltaPosition * 0.005f;
        dx = delta.x;
        dy = delta.y;
    }
    float dt = Time::deltaTime();
    // Scaling by size keeps the drag in step with the zoom: at size 4 the same drag moves the
    // camera four times as far as at size 1.
    x -= dx * xSpeed * dt * size;
    y -= dy * ySpeed * dt * size;
    // The limits are distances either side of the world origin, not of the starting position: 5
    // and 5 allow -5 to 5.
    x = std::clamp(x, -XSpanLimitLeft, XSpanLimitRight);
    y = std::clamp(y, -YSpanLimitBottom, YSpanLimitTop);
    transform()->set_position({x, y, z});
}
