#pragma once
// The countries module's touch handler, on "FollowerCamera": a tap on a flag marker of the globe
// opens that country's detail view, as do the flag wall and the list through UIShow; while the
// detail view is open the finger orbits the 3D flag and globe taps are ignored.
#include <string>

#include "kit/touch/TouchHandler.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class NewStateCtrl;

class StateTouchHandler : public TouchHandler {
    GLOBE_COMPONENT(StateTouchHandler)
public:
    static constexpr float kStartPitch = 13.4f;

    Ref<NewStateCtrl> stateCtrl;
    Vector3 tempPosition;
    Quaternion tempRotation = Quaternion::identity();
    Vector3 tempScale;

    // Opens the country `assetname` (lower-cased) as a marker tap would.
    void UIShow(const std::string& assetname);
    void ConfigView();

    bool SelectSceneObject(Vector3 screenPosition, const std::string& tagName, Callback func) override;
    void ShowTarget(Callback func) override;
    void HideTarget(Callback func) override;

    void Start() override;
};
