/*
 * Turns a tap on a flag, or a call to UIShow, into opening a country's detail view. Both routes
 * leave the lower-cased name in the controller's currentTargetName, which ShowTarget then reads.
 * The showView flag blocks further selection and opening until HideTarget clears it.
 */
#include "modules/state/StateTouchHandler.h"

#include "framework/Debuger.h"
#include "kit/touch/FrameSelect.h"
#include "modules/state/NewStateCtrl.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/GraphicRaycaster.h"

GLOBE_REGISTER(StateTouchHandler, [](auto& t) {
    RegisterTouchHandlerFields(t);
    t.Field("stateCtrl", &StateTouchHandler::stateCtrl);
});

void StateTouchHandler::Start() {
    preMY = kStartPitch;
    // A controller wired in the scene takes precedence; the search is only a fallback.
    if (!stateCtrl) stateCtrl = FindObjectOfType<NewStateCtrl>();
    resetView();
}

void StateTouchHandler::ConfigView() {
    preMY = kStartPitch;
}

bool StateTouchHandler::SelectSceneObject(Vector3 screenPosition, const std::string& /*tagName*/,
                                          Callback /*func*/) {
    if (showView) return false;
    // A tap on a button, a card or a panel is theirs, not the marker's behind it.
    if (!GraphicRaycaster::RaycastAll({screenPosition.x, screenPosition.y}).empty()) return false;
    // The base class does the picking; mHit and selectedTransform are read only after it reports
    // success.
    if (!TouchHandler::SelectSceneObject(screenPosition, "", nullptr)) return false;
    // Only a marker's flag counts: the globe and the labels are in the way of nothing.
    GameObject* hit = mHit.gameObject();
    Transform* marker = selectedTransform.Get();
    if (!hit || hit->name != "flag" || !marker) {
        // Clears the base class's choice, so a refused hit does not remain selected.
        selectedTransform = nullptr;
        return false;
    }
    if (auto* select = marker->gameObject()->GetComponent<FrameSelect>()) id = select->ID;
    const std::string name = ToLowerAscii(marker->gameObject()->name);
    if (NewStateCtrl* ctrl = stateCtrl.Get()) ctrl->currentTargetName = name;
    Debuger::Log("[StateTouchHandler] " + name);
    return true;
}

void StateTouchHandler::ShowTarget(Callback /*func*/) {
    if (showView) return;
    ReleaseRenderTexture();
    // The view is reset before the flag is shown, so an earlier orbit does not carry over.
    resetView();
    if (NewStateCtrl* ctrl = stateCtrl.Get()) ctrl->showFlagByName(ctrl->currentTargetName);
    showView = true;
}

void StateTouchHandler::HideTarget(Callback /*func*/) {
    showView = false;
}

void StateTouchHandler::UIShow(const std::string& assetname) {
    if (NewStateCtrl* ctrl = stateCtrl.Get()) ctrl->currentTargetName = ToLowerAscii(assetname);
    ShowTarget(nullptr);
}
