#pragma once
// The demo screen's touch handler: a tap on a marker opens the model view of that item, which the
// screen's controller fills; "UIClose" brings the globe back.
#include "kit/touch/TouchHandler.h"
#include "platform/core/Ref.h"

class KitDemoCtrl;

class KitDemoTouchHandler : public TouchHandler {
    GLOBE_COMPONENT(KitDemoTouchHandler)
public:
    Ref<KitDemoCtrl> controller;

    void ShowTarget(Callback func) override;
    void HideTarget(Callback func) override;
};
