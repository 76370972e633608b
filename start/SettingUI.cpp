#include "start/SettingUI.h"

#include "app/Utility.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"

GLOBE_REGISTER(SettingUI, [](auto& t) {
    t.Field("Aboutus", &SettingUI::Aboutus);
    t.Field("Restore", &SettingUI::Restore);
    t.Field("Update", &SettingUI::Update);
});

namespace {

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
    Place(Aboutus, kAboutAlone);
    Show(Aboutus, true);
    Show(Restore, false);
    Show(Update, false);
}
