/*
 * Runs the globe view while tracking is lost. NoTracking sizes the view through FitEarthSize,
 * switches the surface to the diffuse shader and starts MoveCamera, which brings the camera to its
 * place over several frames. Afterwards Update turns touches into a new rotation or distance, and
 * PlaceCamera derives the position from them. The camera's place is always TargetRoation applied
 * to cameraLen, plus TargetPosition, so those three must be current before it moves. DoTracking
 * puts the depth mask shader back.
 */
#include "ar/virtualglobe/LostTrackingCtrl.h"

#include <cmath>

#include "content/Utilities.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

GLOBE_REGISTER(LostTrackingCtrl, [](auto& t) {
    t.Field("FollowCamera", &LostTrackingCtrl::FollowCamera);
    t.Field("followLength", &LostTrackingCtrl::followLength);
    t.Field("lenMin", &LostTrackingCtrl::lenMin);
    t.Field("lenMax", &LostTrackingCtrl::lenMax);
    t.Field("scrollFactor", &LostTrackingCtrl::scrollFactor);
    t.Field("sensitivity", &LostTrackingCtrl::sensitivity);
    t.Field("dragFactor", &LostTrackingCtrl::dragFactor);
    t.Field("trackingStatus", &LostTrackingCtrl::trackingStatus);
    t.Field("m_LostChangeShader", &LostTrackingCtrl::m_LostChangeShader);
    t.Field("earthObject", &LostTrackingCtrl::earthObject);
});

void LostTrackingCtrl::Start() {
    Init();
}

// Runs once, so earthObject and the ARCamera object must be in place before the first call,
// whether that comes from Start, FitEarthSize or DoTracking.
void LostTrackingCtrl::Init() {
    if (m_initialised) return;
    m_initialised = true;
    FollowCamera = GameObject::Find("ARCamera");
    if (FollowCamera)
        if (auto* camera = FollowCamera->GetComponentInChildren<Camera>(true)) camera->farClipPlane = 3000;
    if (!earthObject) return;
    EarthTransform = earthObject->transform();
    MeshRenderer* surface = nullptr;
    if (Transform* t = EarthTransform->Find("Earth002/polySurface4"))
        surface = t->GetComponent<MeshRenderer>();
    // Without the named surface, the first mesh renderer under the earth object is used, inactive
    // ones included.
    EarthRenderer = surface ? surface : earthObject->GetComponentInChildren<MeshRenderer>(true);
}

Transform* LostTrackingCtrl::CameraTransform() const {
    return FollowCamera ? FollowCamera->transform() : nullptr;
}

bool LostTrackingCtrl::IsMatchScene(const std::string& sceneName) const {
    return SceneManager::GetActiveSceneName() == sceneName;
}

// At scale 1 the distance is 400 within 175 to 875. SolarSystem makes that 1008 within about 423
// to 3689, and PlantAndAnimalSystem 56 within 24.5 to 122.5.
void LostTrackingCtrl::FitEarthSize(const std::string& /*trackerName*/, float scale) {
    Init();
    followLength = scale * 400;
    dragFactor = Utilities::IsPad() ? 24.0f : 50.0f;
    lenMin = scale * 175;
    lenMax = scale * 175 * 5;
    if (IsMatchScene("SolarSystem")) {
        float b = followLength * 2.52f;
        lenMin = b * 0.7f * 0.6f;
        lenMax = b * 6.1f * 0.6f;
        followLength = b;
        TargetRoation = Quaternion::Euler(-94.946f, -57.50299f, 61.493f);
    } else if (IsMatchScene("PlantAndAnimalSystem")) {
        followLength *= 0.14f;
        lenMin *= 0.14f;
        lenMax *= 0.14f;
    }
    if (EarthTransform) TargetPosition = EarthTransform->position();
    cameraLen = Vector3::back() * followLength;
}

void LostTrackingCtrl::NoTracking(const std::string& trackerName, float scale) {
    FitEarthSize(trackerName, scale);
    if (m_LostChangeShader && EarthRenderer) {
        earthMaterialStartColor.clear();
        earthMaterialEndColor.clear();
        // The renderer's own copies, never empty, one per slot: the colours pair with them by index.
        for (const auto& material : EarthRenderer->materialInstances()) {
            material->shader = kDiffuseShader;
            Color start = material->color;
            start.a = 0;
            material->color = start;
            Color end = start;
            end.a = 1;
            earthMaterialStartColor.push_back(start);
            earthMaterialEndColor.push_back(end);
        }
    }
    // The earlier move has to end first, or two tasks would write the camera and the colours in
    // the same frames.
    m_move.Stop();
    m_move = StartTask(MoveCamera());
}

// Each pass blends from the camera's current pose, not from where it started, so the move closes
// in faster than t alone suggests: at t = 0.5 it covers half of what is left.
Task LostTrackingCtrl::MoveCamera() {
    float elapsed = 0;
    while (true) {
        float t = elapsed / kMoveDuration;
        if (Transform* camera = CameraTransform()) {
            camera->set_rotation(Quaternion::Slerp(camera->rotation(), TargetRoation, t));
            Vector3 target = TargetRoation * cameraLen + TargetPosition;
            camera->set_position(Vector3::Lerp(camera->position(), target, t));
        }
        if (m_LostChangeShader && EarthRenderer) {
            auto materials = EarthRenderer->materialInstances();
            // The colour lists date from the last NoTracking, so the loop is bounded by both
            // sizes.
            for (size_t i = 0; i < materials.size() && i < earthMaterialStartColor.size(); ++i)
                materials[i]->color = Color::Lerp(earthMaterialStartColor[i], earthMaterialEndColor[i], t);
        }
        // Tested after the writes, so one pass with t above 1 is applied before the task ends.
        if (t > 1) co_return;
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
}

void LostTrackingCtrl::DoTracking() {
    Init();
    if (!EarthRenderer || !m_LostChangeShader) return;
    for (const auto& material : EarthRenderer->materialInstances()) material->shader = kDepthMaskShader;
}

void LostTrackingCtrl::Update() {
    int touches = Input::touchCount();
    if (touches > 0 && EventSystem::current()->IsPointerOverGameObject(Input::GetTouch(0).fingerId)) return;
    // trackingStatus is only read in these methods; whoever sets it decides when gestures may move
    // the camera.
    if (touches == 0 || trackingStatus) return;
    if (touches == 1) {
        if (Input::GetTouch(0).phase != TouchPhase::Moved) return;
        // The turn grows with distance: at followLength 400 and dragFactor 50, f is 8000 x 50 /
        // 10000 = 40.
        float f = std::pow(followLength, 1.5f) * dragFactor / 10000.0f;
        mX = f * Input::GetAxis("Mouse X");
        mY = f * Input::GetAxis("Mouse Y");
        Rotate();
        return;
    }
    Touch first = Input::GetTouch(0), second = Input::GetTouch(1);
    float d = Vector2::Distance(first.position, second.position);
    // A new second finger only sets the distance to compare with, so the zoom does not jump from
    // the previous pinch.
    if (second.phase == TouchPhase::Began) {
        lastTouchDistance = d;
        return;
    }
    bool moved = first.phase == TouchPhase::Moved || second.phase == TouchPhase::Moved;
    // Fingers moving the same way are a drag, not a pinch.
    if (!moved || Vector2::Dot(first.deltaPosition.normalized(), second.deltaPosition.normalized()) >= 0)
        return;
    if (lastTouchDistance <= 0) {
        // No distance to compare with yet (the pinch began under the UI or while tracking).
        lastTouchDistance = d;
        return;
    }
    // At 60 frames a second, spreading from 200 to 220 px brings the camera closer by 2.5 x 1.1 =
    // 2.75 units.
    float step = Time::deltaTime() * scrollFactor * (d / lastTouchDistance);
    followLength += d > lastTouchDistance ? -step : step;
    followLength = std::clamp(followLength, lenMin, lenMax);
    lastTouchDistance = d;
    PlaceCamera();
}

void LostTrackingCtrl::Rotate() {
    Transform* camera = CameraTransform();
    if (!camera) return;
    float dt = Time::deltaTime();
    camera->Rotate(Vector3{-mY * sensitivity * dt, mX * sensitivity * dt, 0});
    PlaceCamera();
}

// Keeps the camera looking at the target by taking its rotation first and stepping back along it:
// with no rotation, a target at the origin and length 400 it stands at (0, 0, -400).
void LostTrackingCtrl::PlaceCamera() {
    Transform* camera = CameraTransform();
    if (!camera) return;
    TargetRoation = camera->rotation();
    cameraLen = Vector3::back() * followLength;
    Vector3 position = TargetRoation * cameraLen + TargetPosition;
    camera->set_position(position);
    if (OnUpdate) OnUpdate(position);
}

void LostTrackingCtrl::UpdateCameraView() {
    StartTask(UpdateCameraViewAfterFrames());
}

Task LostTrackingCtrl::UpdateCameraViewAfterFrames() {
    for (int i = 0; i < 3; ++i) co_await EndOfFrame{};
    // With both at zero Rotate turns nothing, so the call just places the camera again and
    // notifies OnUpdate.
    mX = mY = 0;
    Rotate();
}
