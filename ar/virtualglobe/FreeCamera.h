#pragma once
// A flat, orthographic camera panned by dragging and zoomed by pinching (or the mouse wheel), within
// limits. A press that
// starts on the UI (a button, a list of pieces) does not move the camera until it ends.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class Camera;

class FreeCamera : public Component {
    GLOBE_COMPONENT(FreeCamera)
public:
    bool enable = false;
    float zoomSpeed = 0.5f;
    float sizeMin = 1;
    float sizeMax = 10;
    float xSpeed = 10;
    float ySpeed = 10;
    float XSpanLimitLeft = 5;
    float XSpanLimitRight = 5;
    float YSpanLimitBottom = 5;
    float YSpanLimitTop = 5;
    float size = 0;
    float fDistance = 0;
    Ref<Camera> targetCamera;
    float x = 0;
    float y = 0;
    float z = 0;
    Vector3 defaultPosition;
    float defaultSize = 0;
    bool isTouchingUI = false;

    // Back to the position and size the camera had when it was created.
    void ResetState();

    void Awake() override;
    void Update() override;

private:
    void UpdateTouchingUI();
};
