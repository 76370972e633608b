/*
 * Turns finger, mouse and wheel input into the orbit values `mX`, `mY` and `lookLength`, which
 * CameraView converts into the pose of this object's transform. Update runs the touch path and
 * then the wheel; handleClicks is a separate path that an override of Update has to call. A short
 * tap goes through SelectSceneObject, which stores the selection, and on success to ShowTarget.
 * While `showView` is set, picking is refused and the right part of the screen is ignored.
 */
#include "kit/touch/TouchHandler.h"

#include "app/GlobalScript.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/physics/Collider.h"
#include "platform/core/physics/Physics.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Renderer.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

GLOBE_REGISTER(TouchHandler, [](auto& t) { RegisterTouchHandlerFields(t); });

// Degrees of orbit per unit of the "Mouse X" / "Mouse Y" axes: touches, then the mouse variant.
static constexpr float kTouchTurnRate = 100 * 0.04f;
static constexpr float kMouseTurnRate = 100 * 0.02f;

void TouchHandler::Awake() {}

void TouchHandler::Update() {
    if (!touchEnable) return;
    handleTouches();
    ZoomByWheelOverScene();
}

// `Callback` is neither run nor kept here, and `showView` stays as it was; an override has to see
// to both.
void TouchHandler::ShowTarget(Callback) {
    ReleaseRenderTexture();
}

void TouchHandler::HideTarget(Callback func) {
    showView = false;
    Debuger::Log("Father hide Target");
    // Runs before the selection is dropped, so `func` can still read `selectedTransform` and
    // `targetParent`. A selection made inside `func` would be cleared right after it.
    if (func) func();
    selectedTransform = nullptr;
    targetParent = nullptr;
}

void TouchHandler::resetView() {
    lookLength = lookLengthInLocalConfig;
    mX = preMX;
    mY = preMY;
    CameraView();
}

// The offset is turned with the camera: at pitch 30, `lookLength` 20 and `lookHeight` 0.5 the
// camera stands 0.5 x cos 30 + 20 x sin 30 = 10.43 above the centre.
void TouchHandler::CameraView() {
    Quaternion rotation = Quaternion::Euler(mY, mX, 0);
    followRotation = rotation;
    // Without a target the orbit is about the world origin.
    Vector3 centre = tragetObject ? tragetObject->position() : Vector3::zero();
    transform()->set_rotation(rotation);
    transform()->set_position(centre + rotation * Vector3(0, lookHeight, -lookLength));
}

bool TouchHandler::SelectSceneObject(Vector3 screenPosition, const std::string& tagName, Callback func) {
    Camera* camera = Camera::main();
    if (!camera) {
        Debuger::LogError("[TouchHandler] no main camera to pick with");
        return false;
    }
    Ray ray = camera->ScreenPointToRay(screenPosition);
    if (showView) return false;
    if (!Physics::Raycast(ray, mHit, camera->farClipPlane, kPickLayerMask)) return false;
    GameObject* hit = mHit.gameObject();
    if (!tagName.empty() && !hit->CompareTag(tagName)) return false;
    // The parent of the hit object is selected, not the object itself. For a hit without a parent
    // the selection is null, yet the pick still returns true.
    selectedTransform = hit->transform()->parent();
    if (func) func();
    Debuger::Log("[TouchHandler] picked " +
                 (selectedTransform ? selectedTransform->gameObject()->name : hit->name));
    return true;
}

void TouchHandler::handleTouches() {
    if (Input::touchCount() == 0) return;
    Touch first = Input::GetTouch(0);
    if (showView && first.position.x > kDetailViewTouchWidth * static_cast<float>(Screen::width())) return;
    // Holds the time at which the press began, not a duration; the tap test subtracts it on
    // release.
    if (first.phase == TouchPhase::Began) waitTime = Time::time();

    if (Input::touchCount() == 1) {
        if (first.phase == TouchPhase::Moved) {
            mouseDown = true;
            mX = ClampAngleX(mX + Input::GetAxis("Mouse X") * kTouchTurnRate);
            mY = ClampAngleY(mY - Input::GetAxis("Mouse Y") * kTouchTurnRate);
            CameraView();
        } else if (first.phase == TouchPhase::Ended) {
            mouseDown = false;
            if (Time::time() - waitTime < GlobalScript::TouchCheckSpan &&
                SelectSceneObject(Vector3(first.position), "", nullptr))
                ShowTarget(nullptr);
        }
        return;
    }

    Touch second = Input::GetTouch(1);
    if (second.phase == TouchPhase::Began) {
        mLastTouchDistance = Vector2::Distance(first.position, second.position);
        return;
    }
    if (first.phase != TouchPhase::Moved && second.phase != TouchPhase::Moved) return;
    // Returning without storing the distance keeps the old base, so slow movement still counts in
    // the next step that is large enough.
    if (first.deltaPosition.magnitude() <= kPinchMinMove && second.deltaPosition.magnitude() <= kPinchMinMove)
        return;
    float distance = Vector2::Distance(first.position, second.position);
    // Fingers that went down on one point give no ratio to scale by: this step only takes the new
    // distance as the base of the next.
    if (mLastTouchDistance <= 0) {
        mLastTouchDistance = distance;
        return;
    }
    // With `lenghtValue` 100 and a frame of 1/60 s, going from 200 to 220 pixels gives 220 x 10 /
    // 200 / 60 = 0.183. Spreading the fingers shortens the orbit.
    float step = Time::deltaTime() * distance * (lenghtValue * 0.1f) / mLastTouchDistance;
    lookLength += distance > mLastTouchDistance ? -step : step;
    lookLength = Mathf::Clamp(lookLength, lenMin, lenMax);
    mLastTouchDistance = distance;
    CameraView();
}

void TouchHandler::handleClicks() {
    if (Input::GetMouseButton(0)) {
        mX += Input::GetAxis("Mouse X") * kMouseTurnRate;
        mY = ClampAngleY(mY - Input::GetAxis("Mouse Y") * kMouseTurnRate);
        mouseDown = true;
    } else if (Input::GetMouseButtonUp(0)) {
        mouseDown = false;
        if (SelectSceneObject(Input::mousePosition(), "", nullptr)) ShowTarget(nullptr);
    }
    ZoomByScrollWheel();
    CameraView();
}

// Acts when the axis value differs from the last one, so a steady value zooms once. The return to
// 0 also counts as a change but moves nothing beyond the clamp.
bool TouchHandler::ZoomByScrollWheel() {
    float value = Input::GetAxis("Mouse ScrollWheel");
    bool changed = value != lastScrollWheel;
    if (changed)
        lookLength = Mathf::Clamp(lookLength - Time::deltaTime() * value * lenghtValue, lenMin, lenMax);
    lastScrollWheel = value;
    return changed;
}

void TouchHandler::ZoomByWheelOverScene() {
    float value = Input::GetAxis("Mouse ScrollWheel");
    if (value != 0) {
        Vector3 mouse = Input::mousePosition();
        bool overPanel = showView && mouse.x > kDetailViewTouchWidth * static_cast<float>(Screen::width());
        if (overPanel || EventSystem::current()->IsPointerOverGameObject()) {
            // Remembered although unused, so the same value is not taken for a new turn once the
            // pointer leaves the UI.
            lastScrollWheel = value;
            return;
        }
    }
    if (ZoomByScrollWheel()) CameraView();
}

// No earlier state is kept: enabling also turns on components that were off before.
void TouchHandler::enableTarget(Transform* target, bool enable) {
    if (!target) return;
    GameObject* go = target->gameObject();
    for (Renderer* r : go->GetComponentsInChildren<Renderer>(true)) r->set_enabled(enable);
    for (Collider* c : go->GetComponentsInChildren<Collider>(true)) c->set_enabled(enable);
}

void TouchHandler::ReleaseRenderTexture() {
    if (!followCameraTransform) return;
    Camera* camera = followCameraTransform->gameObject()->GetComponent<Camera>();
    if (camera && camera->targetTexture) camera->targetTexture->DiscardContents();
}

float TouchHandler::ClampAngleX(float angle) {
    return Mathf::Clamp(angle, -30.0f, 30.0f);
}

float TouchHandler::ClampAngleY(float angle) {
    return Mathf::Clamp(angle, 0.0f, 90.0f);
}
