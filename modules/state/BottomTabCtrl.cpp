/*
 * Switches the country detail view between its tabs and plays the country's narration. Init finds
 * the child objects and registers the buttons; it should run first, as parts not yet found are
 * skipped. InitBottomTab then stores the country, sets title and flag, chooses the tabs on offer
 * and opens one of them. Each tab handler stops the audio, records its tab in currentTabType,
 * raises its button, has the content filled and leaves one of three panels on. Narration and its
 * buttons depend on m_Item, which is empty until InitBottomTab has run.
 */
#include "modules/state/BottomTabCtrl.h"

#include <algorithm>

#include "framework/AudioManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "modules/state/StateFlags.h"
#include "modules/state/StateTabShowOne.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(BottomTabCtrl, [](auto& t) {
    t.Field("Button_BK", &BottomTabCtrl::Button_BK);
    t.Field("Button_GK", &BottomTabCtrl::Button_GK);
    t.Field("Button_JD", &BottomTabCtrl::Button_JD);
    t.Field("Button_CS", &BottomTabCtrl::Button_CS);
    t.Field("Button_FS", &BottomTabCtrl::Button_FS);
    t.Field("Button_MS", &BottomTabCtrl::Button_MS);
    t.Field("m_StateRender", &BottomTabCtrl::m_StateRender);
    t.Field("TabShow", &BottomTabCtrl::TabShow);
    t.Field("TabShow_ChengShi", &BottomTabCtrl::TabShow_ChengShi);
    t.Field("TabShow_GK", &BottomTabCtrl::TabShow_GK);
});

// Static, so all instances share it. Each tab handler sets it first and passes it on to its helper
// steps.
StateBottomTabType BottomTabCtrl::currentTabType = StateBottomTabType::BaiKei;

namespace {

// Null when the path leads nowhere or the child lacks the component, so the results have to be
// checked before use.
template <class T>
T* FindChild(Transform* root, const std::string& path) {
    Transform* child = root->Find(path);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

GameObject* FindChildObject(Transform* root, const std::string& path) {
    Transform* child = root->Find(path);
    return child ? child->gameObject() : nullptr;
}

// Accepts null, which lets callers pass on unset references and children that were not found.
void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// Without a callback the shorter overload is called, so AudioManager is not handed an empty
// function.
void PlayFrom(const std::string& bundle, const std::string& clip, std::function<void()> callback) {
    if (callback)
        AudioManager::PlayAudioClipInAssetBunle(bundle, clip, std::move(callback));
    else
        AudioManager::PlayAudioClipInAssetBunle(bundle, clip);
}

}  // namespace

void BottomTabCtrl::Init(ButtonController* buttonController) {
    Transform* root = transform();
    m_Title_C = FindChild<Text>(root, "Image_left_bg/title_ch");
    m_StateImage = FindChild<Image>(root, "Image_left_bg/stateSector");
    m_BtnCn = FindChildObject(root, "Image_left_bg/btnCn");
    m_BtnEn = FindChildObject(root, "Image_left_bg/btnEn");
    m_BtnVoice = FindChildObject(root, "Image_left_bg/btnVoice");
    // The children found above are kept even without a controller; only the button handlers are
    // missing then.
    if (!buttonController) return;
    Ref<BottomTabCtrl> self(this);
    // The registered lambda outlives this call, so it copies the Ref and the member pointer. Only
    // the outer lambda captures by reference, and it is used just within Init.
    auto bind = [&](const char* name, void (BottomTabCtrl::*handler)()) {
        buttonController->RegisterListenEvent(
            name,
            [self, handler](GameObject*) {
                if (BottomTabCtrl* me = self.Get()) (me->*handler)();
            },
            true);
    };
    bind("btn_baike", &BottomTabCtrl::ShowBaikeTab);
    bind("btn_gaikuang", &BottomTabCtrl::ShowGaiKuangTab);
    bind("btn_jingdian", &BottomTabCtrl::ShowJingDianTab);
    bind("btn_chengshi", &BottomTabCtrl::ShowChengShiTab);
    bind("btn_fushi", &BottomTabCtrl::ShowFuShiTab);
    bind("btn_meishi", &BottomTabCtrl::ShowMeiShiTab);
    // For buttons found by path, which may be absent. These are registered by object, the tab
    // buttons above by name.
    auto bindObject = [&](GameObject* button, void (BottomTabCtrl::*handler)()) {
        if (!button) return;
        buttonController->RegisterListenEvent(button, [self, handler](GameObject*) {
            if (BottomTabCtrl* me = self.Get()) (me->*handler)();
        });
    };
    bindObject(m_BtnVoice.Get(), &BottomTabCtrl::PlayIntroDuction);
    bindObject(m_BtnCn.Get(), &BottomTabCtrl::PlaySoundCn);
    bindObject(m_BtnEn.Get(), &BottomTabCtrl::PlaySoundEn);
}

RectTransform* BottomTabCtrl::ButtonOf(StateBottomTabType tab) const {
    switch (tab) {
        case StateBottomTabType::BaiKei:
            return Button_BK.Get();
        case StateBottomTabType::GaiKuang:
            return Button_GK.Get();
        case StateBottomTabType::JingDian:
            return Button_JD.Get();
        case StateBottomTabType::ChengShi:
            return Button_CS.Get();
        case StateBottomTabType::FuShi:
            return Button_FS.Get();
        case StateBottomTabType::MeiShi:
            return Button_MS.Get();
    }
    return nullptr;
}

// Goes through all six tabs, so a tab missing from the list is hidden and not just left as it was.
// It reads m_Item, which must already hold the new country. For example, a list with FuShi still
// hides that tab when the country's Dress is empty.
void BottomTabCtrl::SetTabsShown(std::initializer_list<StateBottomTabType> tabs) {
    for (int i = 1; i <= 6; ++i) {
        auto tab = static_cast<StateBottomTabType>(i);
        RectTransform* button = ButtonOf(tab);
        // The button itself moves up and down when chosen; its parent is what gets shown or
        // hidden. A tab with no button set is skipped.
        Transform* visible = button ? button->parent() : nullptr;
        if (!visible) continue;
        bool shown = std::find(tabs.begin(), tabs.end(), tab) != tabs.end();
        // A tab whose text the country does not have is not offered: no made-up content.
        if (m_Item && ((tab == StateBottomTabType::JingDian && m_Item->Attraction.empty()) ||
                       (tab == StateBottomTabType::FuShi && m_Item->Dress.empty()) ||
                       (tab == StateBottomTabType::MeiShi && m_Item->Food.empty())))
            shown = false;
        visible->gameObject()->SetActive(shown);
    }
}

// Puts the country's flag on the 3D flag's material. If the renderer, sprite or texture is missing
// it returns early, and the material keeps what it showed before.
void BottomTabCtrl::SetFlagTexture(const std::string& assetName) {
    MeshRenderer* render = m_StateRender.Get();
    std::shared_ptr<Sprite> sprite = StateFlags::Load(assetName);
    if (!render || !sprite || !sprite->texture) return;
    const Texture2D& texture = *sprite->texture;
    // The sizes are divisors below, so an empty texture has to stop here.
    if (texture.width <= 0 || texture.height <= 0) return;
    const float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    std::shared_ptr<Material> material = render->material();
    material->mainTexture = sprite->texture;
    // Only the sprite's part of a shared texture shows on the flag.
    material->mainTextureScale = {sprite->rect.width / w, sprite->rect.height / h};
    // Scale and offset are fractions of the whole texture. A sprite of 256 by 128 pixels at (512,
    // 0) in a texture of 1024 by 1024 gives scale (0.25, 0.125) and offset (0.5, 0).
    material->mainTextureOffset = {sprite->rect.x / w, sprite->rect.y / h};
}

void BottomTabCtrl::InitBottomTab(BottomTabType type, const CountryModeItem& country) {
    // Copied first, because the tab selection and the narration buttons set up below read the
    // country from m_Item.
    m_Item = country;
    if (Text* title = m_Title_C.Get()) title->text = country.Chinese;
    SetFlagTexture(country.AssetName);
    using T = StateBottomTabType;
    // The tab that opens must be one on offer: the two types without BaiKei open on GaiKuang
    // instead.
    switch (type) {
        case BottomTabType::BGJCFM:
            chooseNum = 6;
            SetTabsShown({T::BaiKei, T::GaiKuang, T::JingDian, T::ChengShi, T::FuShi, T::MeiShi});
            ShowBaikeTab();
            return;
        case BottomTabType::BGJFM:
            chooseNum = 5;
            SetTabsShown({T::BaiKei, T::GaiKuang, T::JingDian, T::FuShi, T::MeiShi});
            ShowBaikeTab();
            return;
        case BottomTabType::BGC:
            chooseNum = 3;
            SetTabsShown({T::GaiKuang, T::ChengShi});
            ShowGaiKuangTab();
            return;
        case BottomTabType::BG:
            chooseNum = 2;
            SetTabsShown({T::GaiKuang});
            ShowGaiKuangTab();
            return;
    }
    // Reached only by a value outside the four types. It opens BaiKei and leaves the tabs shown or
    // hidden as they were.
    ShowBaikeTab();
}

// Adapts the narration buttons, the raised tab button and the flag to the tab. For a country that
// is shown, BaiKei has all three narration buttons, GaiKuang and ChengShi have none, and the other
// tabs have Chinese and English only.
void BottomTabCtrl::ShowBottomTabBg(StateBottomTabType tab) {
    const bool narrated = ShowsCountry();
    const bool factsOrCities = tab == StateBottomTabType::GaiKuang || tab == StateBottomTabType::ChengShi;
    SetActive(m_BtnCn.Get(), narrated && !factsOrCities);
    SetActive(m_BtnEn.Get(), narrated && !factsOrCities);
    SetActive(m_BtnVoice.Get(), narrated && tab == StateBottomTabType::BaiKei);
    const int value = static_cast<int>(tab);
    // Outside 1 to 6 there is no button to raise; the narration buttons have been updated by then,
    // the flag stays as it is.
    if (value < 1 || value > 6) return;
    SetImageActive(tab, true);
    MeshRenderer* render = m_StateRender.Get();
    // The renderer's parent is switched, so the whole flag object disappears on JingDian, FuShi
    // and MeiShi.
    if (Transform* flag = render ? render->transform()->parent() : nullptr)
        flag->gameObject()->SetActive(tab == StateBottomTabType::BaiKei || factsOrCities);
}

// Lowers the button raised before, from 100 back to 5, and raises the new one. Choosing the same
// tab again starts no movement. m_selectimage is kept from one country to the next, so the old
// button still comes down when another country opens on a different tab.
void BottomTabCtrl::SetImageActive(StateBottomTabType tab, bool /*active*/) {
    RectTransform* button = ButtonOf(tab);
    if (!button || m_selectimage == button) return;
    if (RectTransform* previous = m_selectimage.Get()) DOAnchorPosY(previous, kRestY, kRaiseDuration);
    DOAnchorPosY(button, kRaisedY, kRaiseDuration);
    m_selectimage = button;
}

// Gives the centre of a texel, not its corner, hence the added half. With a width of 4, x = 0
// gives 0.125 and x = 3 gives 0.875. Width and height must not be zero.
Vector2 BottomTabCtrl::GetUV(float x, float y, float width, float height) {
    return {x / width + 0.5f / width, y / height + 0.5f / height};
}

// Works through the component on TabShow for every tab, including GaiKuang and ChengShi, which
// show a panel of their own.
void BottomTabCtrl::ShowContent(StateBottomTabType tab) {
    GameObject* panel = TabShow.Get();
    StateTabShowOne* show = panel ? panel->GetComponent<StateTabShowOne>() : nullptr;
    if (show) show->ShowTab(tab, m_StateImage.Get());
}

// Each handler passes true for exactly one panel. BaiKei, JingDian, FuShi and MeiShi share TabShow
// and differ only in the content put into it.
void BottomTabCtrl::SwitchPanels(bool tabShow, bool facts, bool cities) {
    SetActive(TabShow.Get(), tabShow);
    SetActive(TabShow_GK.Get(), facts);
    SetActive(TabShow_ChengShi.Get(), cities);
}

// Here and in ShowGaiKuangTab the content is filled before the panels change; the other four
// handlers change the panels first. Moving a call therefore changes whether TabShow is active
// while it is being filled.
void BottomTabCtrl::ShowBaikeTab() {
    AudioManager::StopAllClips();
    currentTabType = StateBottomTabType::BaiKei;
    ShowBottomTabBg(currentTabType);
    ShowContent(currentTabType);
    SwitchPanels(true, false, false);
}

void BottomTabCtrl::ShowGaiKuangTab() {
    AudioManager::StopAllClips();
    currentTabType = StateBottomTabType::GaiKuang;
    Debuger::Log("ShowGaiKuangTab");
    ShowContent(currentTabType);
    ShowBottomTabBg(currentTabType);
    SwitchPanels(false, true, false);
}

// TabShow is already on when ShowContent runs, even when coming from the facts or cities panel.
void BottomTabCtrl::ShowJingDianTab() {
    AudioManager::StopAllClips();
    currentTabType = StateBottomTabType::JingDian;
    Debuger::Log("ShowJingDianTab");
    ShowBottomTabBg(currentTabType);
    SwitchPanels(true, false, false);
    ShowContent(currentTabType);
}

// The shared panel is off by the time ShowContent runs, since the cities have their own.
void BottomTabCtrl::ShowChengShiTab() {
    AudioManager::StopAllClips();
    currentTabType = StateBottomTabType::ChengShi;
    Debuger::Log("ShowChengShiTab");
    ShowBottomTabBg(currentTabType);
    SwitchPanels(false, false, true);
    ShowContent(currentTabType);
}

void BottomTabCtrl::ShowFuShiTab() {
    AudioManager::StopAllClips();
    currentTabType = StateBottomTabType::FuShi;
    Debuger::Log("ShowFuShiTab");
    ShowBottomTabBg(currentTabType);
    SwitchPanels(true, false, false);
    ShowContent(currentTabType);
}

void BottomTabCtrl::ShowMeiShiTab() {
    AudioManager::StopAllClips();
    currentTabType = StateBottomTabType::MeiShi;
    Debuger::Log("ShowMeiShiTab");
    ShowBottomTabBg(currentTabType);
    SwitchPanels(true, false, false);
    ShowContent(currentTabType);
}

// The three PlayCountry functions differ only in the bundle they read. The clip name is the same
// in each, the country's AssetName when called from this class. They do not stop other clips; the
// button handlers below do that first.
void BottomTabCtrl::PlayCountryCn(const std::string& clip, std::function<void()> callback) {
    PlayFrom("state-voice-cn", clip, std::move(callback));
}

void BottomTabCtrl::PlayCountryEn(const std::string& clip, std::function<void()> callback) {
    PlayFrom("state-voice-en", clip, std::move(callback));
}

void BottomTabCtrl::PlayCountryPs(const std::string& clip, std::function<void()> callback) {
    PlayFrom("state-voice-ps", clip, std::move(callback));
}

// Does nothing without a country or when the country is not to be shown. Stopping all clips first
// makes a second press start over instead of sounding on top of the first.
void BottomTabCtrl::PlaySoundCn() {
    if (!ShowsCountry()) return;
    AudioManager::StopAllClips();
    PlayCountryCn(m_Item->AssetName);
}

void BottomTabCtrl::PlaySoundEn() {
    if (!ShowsCountry()) return;
    AudioManager::StopAllClips();
    PlayCountryEn(m_Item->AssetName);
}

// Asks only for a stored country. Whether the button is offered at all is decided in
// ShowBottomTabBg, which shows it on BaiKei alone.
void BottomTabCtrl::PlayIntroDuction() {
    if (!m_Item) return;
    AudioManager::StopAllClips();
    PlayCountryPs(m_Item->AssetName);
}
