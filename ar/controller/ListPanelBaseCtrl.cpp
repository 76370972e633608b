/*
 * Connects a list panel, the button that opens it and the tracking of the targets. Init registers
 * the click with the ButtonController on the same object and queues a callback on the dataset
 * loader; when that runs, it subscribes to the handlers it finds, whose states then reach
 * onTrackableState and show or hide the button. The callbacks hold a Ref to the controller and
 * test it before each use, so one that outlives the controller does nothing.
 */
#include "ar/controller/ListPanelBaseCtrl.h"

#include "ar/tracking/DynamicLoadDataset.h"
#include "ar/tracking/TrackingEventHandler.h"
#include "framework/ButtonController.h"
#include "kit/navigation/MainNavigation.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

GLOBE_REGISTER(ListPanelBaseCtrl, [](auto& t) { RegisterListPanelBaseCtrlFields(t); });

void ListPanelBaseCtrl::Init() {
    BaseCtrl::Init();
    if (auto* buttons = GetComponent<ButtonController>(); buttons && listButton) {
        Ref<ListPanelBaseCtrl> self(this);
        buttons->RegisterListenEvent(listButton.Get(), [self](GameObject* button) {
            if (ListPanelBaseCtrl* ctrl = self.Get()) ctrl->OnListShow(button);
        });
    }
    DynamicLoadDataset* loader = FindObjectOfType<DynamicLoadDataset>();
    if (!loader) return;
    Ref<ListPanelBaseCtrl> self(this);
    // The handlers exist only once the dataset has been loaded; the subscribers already there stay.
    loader->LoadCompleted.push_back([self] {
        for (TrackingEventHandler* handler : FindObjectsOfType<TrackingEventHandler>(true))
            handler->SendTrackableState.push_back([self](bool enable) {
                if (ListPanelBaseCtrl* ctrl = self.Get()) ctrl->onTrackableState(enable);
            });
    });
}

void ListPanelBaseCtrl::onTrackableState(bool enable) {
    if (GameObject* button = listButton.Get()) button->SetActive(enable);
}

void ListPanelBaseCtrl::OnListShow(GameObject*) {
    ListPanelControl* list = listPanel.Get();
    // Without a panel the click changes nothing, so the navigation bar is not hidden with no list
    // in its place.
    if (!list) return;
    list->gameObject()->SetActive(true);
    if (MainNavigation* bar = MainNavigation::Instance()) bar->gameObject()->SetActive(false);
    list->ScrollViewToTop();
}
