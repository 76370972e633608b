/*
 * Arranges the settings panel's buttons in one of two layouts and has the back key close what is
 * open on the start screen. Each layout sets the visibility of all three buttons, so one can
 * follow the other in any order.
 */
#include "start/SettingUI.h"

#include "app/SceneListManager.h"
#include "app/Utility.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "start/StartUI.h"

GLOBE_REGISTER(SettingUI, [](auto& t) {
    t.Field("Aboutus", &SettingUI::Aboutus);
    t.Field("Restore", &SettingUI::Restore);
    t.Field("Update", &SettingUI::Update);
});

namespace {

// An unset or dead reference is skipped, so a scene may leave a button out.
void Show(const Ref<RectTransform>& rect, bool shown) {
    if (RectTransform* r = rect.Get()) Utility::SetObjectActive(r->gameObject(), shown);
}

void Place(const Ref<RectTransform>& rect, Vector2 at) {
    if (RectTransform* r = rect.Get()) r->anchoredPosition = at;
}

}  // namespace

void SettingUI::ShowAndroidDefault() {
    Place(Aboutus, kAboutAndroid);
    Show(Aboutus, true);
    Show(Update, true);
    Show(Restore, false);
}

void SettingUI::ShowOnlyAboutUs() {
    // Both layouts place this button, since the other may have moved it.
    Place(Aboutus, kAboutAlone);
    Show(Aboutus, true);
    Show(Restore, false);
    Show(Update, false);
}

void SettingUI::Start() {
    // Held as a Ref because the callback below can outlive the start screen.
    Ref<StartUI> screen = GetComponentInParent<StartUI>();
    if (!screen) {
        Debuger::LogError("[SettingUI] no StartUI above the settings panel; the back key leaves it open");
        return;
    }
    SceneListManager::AddBackKeyPanels(this, [screen] {
        StartUI* start = screen.Get();
        // False tells the caller that nothing was closed here.
        if (!start) return false;
        // The confirm dialog goes first: with both open, one press closes the dialog and the next
        // closes the settings.
        if (GameObject* dialog = start->RestoreDefaultConfirmDialog.Get();
            dialog && dialog->activeInHierarchy())
            start->CloseRestoreDialog();
        else
            start->CloseSetting();
        return true;
    });
}
