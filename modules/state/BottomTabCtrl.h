#pragma once
// The tab bar of the country detail view: up to six tabs (overview, facts, sights, cities, dress,
// food) whose buttons rise when chosen, the 3D flag textured with the country's flag, and the
// Chinese, English and summary narration buttons. Other modules play country narration through
// the static PlayCountry operations.
#include <functional>
#include <optional>
#include <string>

#include "content/config/CountryModeItem.h"
#include "modules/state/BottomTabType.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class ButtonController;
class GameObject;
class Image;
class MeshRenderer;
class RectTransform;
class Text;

class BottomTabCtrl : public Component {
    GLOBE_COMPONENT(BottomTabCtrl)
public:
    // Anchored heights of a tab button at rest and raised, and the time it takes to move.
    static constexpr float kRestY = 5;
    static constexpr float kRaisedY = 100;
    static constexpr float kRaiseDuration = 0.141f;

    // Settings: the tab buttons (each button's parent is the visible tab), the 3D flag (its
    // parent is the flag object) and the three panels.
    Ref<RectTransform> Button_BK, Button_GK, Button_JD, Button_CS, Button_FS, Button_MS;
    Ref<MeshRenderer> m_StateRender;
    Ref<GameObject> TabShow, TabShow_ChengShi, TabShow_GK;

    // Found by Init.
    Ref<Text> m_Title_C;
    Ref<Image> m_StateImage;
    Ref<GameObject> m_BtnCn, m_BtnEn, m_BtnVoice;

    std::optional<CountryModeItem> m_Item;
    int chooseNum = 6;
    Ref<RectTransform> m_selectimage;
    static StateBottomTabType currentTabType;

    void Init(ButtonController* buttonController);
    void InitBottomTab(BottomTabType type, const CountryModeItem& country);

    void ShowBaikeTab();
    void ShowGaiKuangTab();
    void ShowJingDianTab();
    void ShowChengShiTab();
    void ShowFuShiTab();
    void ShowMeiShiTab();

    void ShowBottomTabBg(StateBottomTabType tab);
    void SetImageActive(StateBottomTabType tab, bool active);
    void SetSanJiaoPosition(GameObject* button) { (void)button; }
    static Vector2 GetUV(float x, float y, float width, float height);

    static void PlayCountryCn(const std::string& clip, std::function<void()> callback = {});
    static void PlayCountryEn(const std::string& clip, std::function<void()> callback = {});
    static void PlayCountryPs(const std::string& clip, std::function<void()> callback = {});

    void PlaySoundCn();
    void PlaySoundEn();
    void PlayIntroDuction();

    // The tab button of a tab; null outside 1 to 6.
    RectTransform* ButtonOf(StateBottomTabType tab) const;

private:
    bool ShowsCountry() const { return m_Item && m_Item->IsShowCountry(); }
    void SetTabsShown(std::initializer_list<StateBottomTabType> tabs);
    void SetFlagTexture(const std::string& assetName);
    // The tab bar, content and panel steps of a tab handler, in the handler's order.
    void SwitchPanels(bool tabShow, bool facts, bool cities);
    void ShowContent(StateBottomTabType tab);
};
