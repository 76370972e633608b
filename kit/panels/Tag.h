#pragma once
// One tab of a list panel: two looks (on and off) and a button. A click tells the owner first and
// then turns this tab on, so an owner that switches every tab off in its handler ends with exactly
// the clicked one on.
#include <functional>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Tag : public Component {
    GLOBE_COMPONENT(Tag)
public:
    bool isOn = false;
    std::string tabId;
    std::function<void(const std::string&)> OnTabClick;
    Ref<GameObject> offGo;
    Ref<GameObject> onGo;

    bool IsOn() const { return isOn; }
    // Setting it updates the look.
    void set_IsOn(bool on);

    void OnClick();
    // Every text below the tab, and its own, shows `label`.
    void SetLabel(const std::string& label);

    void Start() override;

private:
    void ShowLook();
};
