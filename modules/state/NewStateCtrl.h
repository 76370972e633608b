#pragma once
// The countries module screen: flag markers on the globe, the flag wall of a continent, the list
// of countries by continent, and the country detail view they all open (tabs, 3D flag, facts,
// cities, narration). It sits on the screen's canvas with the ButtonController; its children
// "Bar", "UIClose" and "FlagMode" are the bar, the detail view's close button and the flag wall.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ar/controller/ListPanelBaseCtrl.h"
#include "content/config/CountryModeItem.h"
#include "modules/state/BottomTabType.h"
#include "modules/state/CityData.h"
#include "modules/state/CitySet.h"
#include "modules/state/StateGaiKuangSet.h"

class Camera;
class CityInfoCtrl;
class Image;
class RawImage;
class StateInfo;
class StateMarkers;
class StateTouchHandler;
class Text;

class NewStateCtrl : public ListPanelBaseCtrl {
    GLOBE_COMPONENT(NewStateCtrl)
public:
    inline static const std::string kCategory = "state";
    inline static const std::string kDataBundle = "state-data";
    inline static const std::string kListTitle = "世界国家";
    // Shown when the country list cannot be read; the screen stays usable for leaving it.
    inline static const std::string kNoCountries = "国家资料读取失败，请重新下载本模块。";

    // Settings made in the scene.
    Ref<GameObject> earthObj;
    Ref<StateTouchHandler> stateTouchHandler;
    Ref<GameObject> FlagCard, FlagScrollList;
    Ref<Image> Button_YZ_Bg, Button_OZ_Bg, Button_FZ_Bg, Button_BMZ_Bg, Button_NMZ_Bg, Button_DYZ_Bg;
    Ref<GameObject> TabShow, TabShow_GaiKuang, TabShow_ChengShi, BottomTabControl, m_BottomBtns;
    Ref<StateInfo> stateInfo;
    Ref<CityInfoCtrl> cityInfoCtrl;
    // The markers to label once the country set is in, the camera that films the 3D flag for the
    // detail view (only while it is open) into `flagView`, and the line for a set that failed.
    Ref<StateMarkers> markers;
    Ref<Camera> followerCamera;
    Ref<RawImage> flagView;
    Ref<Text> messageText;

    // Found on the first frame.
    Ref<GameObject> uIBar, uIClose, uIFlagMode;

    std::shared_ptr<CitySet> citySet;
    std::shared_ptr<StateGaiKuangSet> GaiKuangSet;
    std::map<std::string, CountryModeItem> ItemMap;
    static bool isFoundTracker;

    void showFlagByName(const std::string& name);
    BottomTabType ShowBottomTabType() const;
    void loadFlagByType(StateLocationType type);
    static std::vector<CountryModeItem> GetDataByType(const std::vector<CountryModeItem>& countries,
                                                      StateLocationType type);
    static std::vector<ListPanelControl::TabItem> OBORTagsProvider();
    void OnOBORTagsClick(const std::string& key);
    void onTrackableState(bool tracked) override;
    std::vector<CityData> InitCitySetData() const { return CityDataOf(citySet.get()); }
    // The city data of every record of `set`, in order; none for no set.
    static std::vector<CityData> CityDataOf(const CitySet* set);
    static CityData GetCityDataByAssetName(const std::vector<CityData>& list, const std::string& assetName);
    static void SetImageActive(Image* image, bool active);

    // The flag wall of a continent, as its button does it.
    void ShowContinent(StateLocationType type);
    // Closes the detail view, as "UIClose" does.
    void CloseDetail();

    // The sets as they arrive from "state-data".
    void SetCountrySet(std::shared_ptr<CountrySet> set);
    void OnCountrySetFailed();

    void Init() override;
    void Awake() override;

private:
    Task LoadCountrySet();
    void BindButtons();
    void ShowNavigationBar(bool shown);
    // The bar while the globe shows; the close button, the text panel and the tab bar while a
    // country is open.
    void ShowDetailPanels(bool shown);
    Task AddFlagCard(CountryModeItem country, int fill);
    void PressCard(GameObject* card, const std::string& assetName);
    // Opens a country as a flag card or a list row does: through the touch handler on
    // "FollowerCamera".
    static void OpenFromPanel(const std::string& assetName);

    // Counts the flag wall's fills: a flag that arrives after another continent was chosen is
    // not put on the new wall.
    int m_fill = 0;
    float m_wallHeight = 0;
    int m_wallCards = 0;
};
