#pragma once
// The layouts of the settings panel: which of the about, restore and update buttons show, and
// where the about button sits. Android offers the version check; iOS leaves it to the store.
// The back key closes the restore dialog first, then the panel.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class RectTransform;

class SettingUI : public Component {
    GLOBE_COMPONENT(SettingUI)
public:
    static constexpr Vector2 kAboutAndroid{-210, -200};
    static constexpr Vector2 kAboutAlone{0, -200};

    // Scene settings: the rectangles of the three buttons.
    Ref<RectTransform> Aboutus;
    Ref<RectTransform> Restore;
    Ref<RectTransform> Update;

    // About beside update; restore hidden.
    void ShowAndroidDefault();
    // About alone in the middle.
    void ShowOnlyAboutUs();

    void Start() override;
};
