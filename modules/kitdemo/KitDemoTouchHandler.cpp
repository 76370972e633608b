/*
 * Turns a selected marker into an open model view, and closes the controller's view before the
 * base class does its own part of hiding.
 */
#include "modules/kitdemo/KitDemoTouchHandler.h"

#include "modules/kitdemo/KitDemoCtrl.h"
#include "platform/core/GameObject.h"

GLOBE_REGISTER(KitDemoTouchHandler, [](auto& t) {
    RegisterTouchHandlerFields(t);
    t.Field("controller", &KitDemoTouchHandler::controller);
});

void KitDemoTouchHandler::ShowTarget(Callback func) {
    KitDemoCtrl* ctrl = controller.Get();
    Transform* picked = selectedTransform.Get();
    // The globe itself has a collider too: only a marker of an item opens a view.
    if (!ctrl || !picked || !ctrl->HasItem(picked->gameObject()->name)) {
        // A rejected pick is dropped here, without calling `func` or changing showView.
        selectedTransform = nullptr;
        return;
    }
    TouchHandler::ShowTarget(func);
    resetView();
    showView = true;
    // The name comes from `picked`, read before the base call, so it does not depend on
    // selectedTransform afterwards.
    ctrl->ShowModelByName(picked->gameObject()->name);
}

void KitDemoTouchHandler::HideTarget(Callback func) {
    if (KitDemoCtrl* ctrl = controller.Get()) ctrl->CloseModelView();
    TouchHandler::HideTarget(std::move(func));
}
