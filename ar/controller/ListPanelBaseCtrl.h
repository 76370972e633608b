#pragma once
// A module controller with a list panel opened by "listButton"; the button shows only while the
// printed globe is tracked.
#include "ar/controller/BaseCtrl.h"
#include "kit/panels/ListPanelControl.h"

class ListPanelBaseCtrl : public BaseCtrl {
    GLOBE_COMPONENT(ListPanelBaseCtrl)
public:
    Ref<ListPanelControl> listPanel;
    Ref<GameObject> listButton;

    void Init() override;
    virtual void onTrackableState(bool enable);
    void OnListShow(GameObject* button);
};

template <class T>
void RegisterListPanelBaseCtrlFields(ComponentTypeBuilder<T>& t) {
    RegisterBaseCtrlFields(t);
    t.template Field<Ref<ListPanelControl>>("listPanel", &T::listPanel);
    t.template Field<Ref<GameObject>>("listButton", &T::listButton);
}
