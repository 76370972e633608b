#pragma once
// The model touch handler: sits on the camera that looks at a picked model and orbits that camera
// around `tragetObject`. One finger turns the orbit, two fingers pinch its distance, a short tap
// casts a ray from the main camera to pick a model.
//
// A module derives its own handler (DinosaurTouchHandler, StateTouchHandler, ...):
//  - ShowTarget(func): load and show the model of `selectedTransform`, call resetView(), then set
//    `showView`. Call TouchHandler::ShowTarget first when the follow camera's texture should be
//    released.
//  - HideTarget(func): undo what ShowTarget did, then call TouchHandler::HideTarget, which clears
//    `showView`, runs `func` and drops the selection.
//  - SelectSceneObject: override to apply the module's acceptance test (a layer, a tag, a name);
//    `mHit` holds the last ray hit.
//  - Awake and Update are the creation and per-frame hooks; an override of Update that still
//    wants the touch loop calls TouchHandler::Update.
// Derived handlers may overwrite lookLength, lenMin, lenMax and lookHeight, e.g. from the size of
// the model they show.
#include <functional>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"
#include "platform/core/physics/RaycastHit.h"

class TouchHandler : public Component {
    GLOBE_COMPONENT(TouchHandler)
public:
    using Callback = std::function<void()>;

    // Every layer except 1 to 7 (UI and the other built-in layers).
    static constexpr int kPickLayerMask = -255;
    // Share of the screen width, from the left, that still orbits while a detail view is open; the
    // rest belongs to the detail panel.
    static constexpr float kDetailViewTouchWidth = 0.6f;
    // Pixels a finger must move in a frame for a pinch step.
    static constexpr float kPinchMinMove = 4;

    Ref<Transform> tragetObject;
    bool touchEnable = true;
    Ref<Transform> selectedTransform;
    bool showView = false;
    Ref<Transform> earthTrans;
    Ref<Transform> followCameraTransform;
    Ref<Transform> targetParent;
    int id = -1;
    RaycastHit mHit;
    Quaternion followRotation = Quaternion::identity();
    float lastScrollWheel = 0;
    float mLastTouchDistance = 0;
    float waitTime = 0;
    float lenghtValue = 100;
    float lookLength = 20;
    float lookLengthInLocalConfig = 20;
    float lenMin = 17;
    float lenMax = 25;
    float preMX = -1;
    float preMY = 30;
    float mX = 0;
    float mY = 0;
    float lookHeight = 0.5f;
    bool mouseDown = false;

    void Awake() override;
    void Update() override;
    virtual void ShowTarget(Callback func);
    virtual void HideTarget(Callback func);
    virtual void resetView();
    virtual void CameraView();
    virtual bool SelectSceneObject(Vector3 screenPosition, const std::string& tagName, Callback func);
    virtual void handleTouches();
    virtual void handleClicks();

    // Switches every renderer and collider below `target`, inactive ones included.
    void enableTarget(Transform* target, bool enable);
    // Discards the contents of the follow camera's render texture, if it renders into one.
    void ReleaseRenderTexture();

    static float ClampAngleX(float angle);
    static float ClampAngleY(float angle);

private:
    // "Mouse ScrollWheel" zoom of handleClicks; true when lookLength was set.
    bool ZoomByScrollWheel();
    // The wheel outside handleClicks, so a desktop mouse zooms the same handler that touches drive;
    // a wheel turned over the UI scrolls the UI instead.
    void ZoomByWheelOverScene();
};

// The settings of a touch handler, for the registration of a derived one.
template <class T>
void RegisterTouchHandlerFields(ComponentTypeBuilder<T>& t) {
    t.template Field<Ref<Transform>>("tragetObject", &T::tragetObject);
    t.template Field<bool>("touchEnable", &T::touchEnable);
    t.template Field<Ref<Transform>>("earthTrans", &T::earthTrans);
    t.template Field<Ref<Transform>>("followCameraTransform", &T::followCameraTransform);
    t.template Field<Ref<Transform>>("targetParent", &T::targetParent);
    t.template Field<int>("id", &T::id);
    t.template Field<float>("lenghtValue", &T::lenghtValue);
    t.template Field<float>("lookLength", &T::lookLength);
    t.template Field<float>("lookLengthInLocalConfig", &T::lookLengthInLocalConfig);
    t.template Field<float>("lenMin", &T::lenMin);
    t.template Field<float>("lenMax", &T::lenMax);
    t.template Field<float>("preMX", &T::preMX);
    t.template Field<float>("preMY", &T::preMY);
    t.template Field<float>("mX", &T::mX);
    t.template Field<float>("mY", &T::mY);
    t.template Field<float>("lookHeight", &T::lookHeight);
}
