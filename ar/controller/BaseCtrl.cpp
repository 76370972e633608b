// Placeholder bodies until the controller base is filled in.
#include "ar/controller/BaseCtrl.h"

GLOBE_REGISTER(BaseCtrl, [](auto& t) { RegisterBaseCtrlFields(t); });

void BaseCtrl::Init() {}
void BaseCtrl::showModelByName(const std::string&) {}
void BaseCtrl::EnableUIPanel(bool enable) { UICtrl::EnableUIPanel(enable); }
void BaseCtrl::PlayChinese(GameObject*) {}
void BaseCtrl::PlayEnglish(GameObject*) {}
void BaseCtrl::PlaySummary(GameObject*) {}
void BaseCtrl::GetClose(GameObject*) {}
void BaseCtrl::GetCountryImage(GameObject*) {}
std::optional<std::string> BaseCtrl::GetCountryChineseNameByAssetName(const std::string&) const { return {}; }
void BaseCtrl::ShowCountry(const std::string&) {}
void BaseCtrl::RegisterEvent() {}
void BaseCtrl::BindStandardButtons() {}
void BaseCtrl::Awake() {}
void BaseCtrl::Start() {}
