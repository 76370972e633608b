// Placeholder bodies until the controller base is filled in.
#include "ar/controller/ListPanelBaseCtrl.h"

GLOBE_REGISTER(ListPanelBaseCtrl, [](auto& t) { RegisterListPanelBaseCtrlFields(t); });

void ListPanelBaseCtrl::Init() { BaseCtrl::Init(); }
void ListPanelBaseCtrl::onTrackableState(bool) {}
void ListPanelBaseCtrl::OnListShow(GameObject*) {}
