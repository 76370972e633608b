/*
 * Runs the countries screen from three XML sets that Awake starts loading. The country set feeds
 * the flag wall and the continent list directly and, through ItemMap, the markers and the detail
 * view. Cards and list rows open a country by way of the touch handler, while showFlagByName fills
 * the detail view from all three sets and CloseDetail switches the globe back on. Callbacks that
 * can outlive the screen hold a Ref to it and test that before use.
 */
#include "modules/state/NewStateCtrl.h"

#include <algorithm>

#include "app/SceneListManager.h"
#include "content/Utilities.h"
#include "content/config/CountrySetXml.h"
#include "framework/AnimationUtiliy.h"
#include "framework/AudioManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "framework/TransformExtensionsFunction.h"
#include "kit/navigation/MainNavigation.h"
#include "kit/panels/ListPanelControl.h"
#include "kit/panels/Tag.h"
#include "modules/state/AssetNameMap.h"
#include "modules/state/BottomTabCtrl.h"
#include "modules/state/CityInfoCtrl.h"
#include "modules/state/StateFlags.h"
#include "modules/state/StateInfo.h"
#include "modules/state/StateMarkers.h"
#include "modules/state/StateTabShowOne.h"
#include "modules/state/StateTouchHandler.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/render/Camera.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(NewStateCtrl, [](auto& t) {
    RegisterListPanelBaseCtrlFields(t);
    t.Field("earthObj", &NewStateCtrl::earthObj);
    t.Field("stateTouchHandler", &NewStateCtrl::stateTouchHandler);
    t.Field("FlagCard", &NewStateCtrl::FlagCard);
    t.Field("FlagScrollList", &NewStateCtrl::FlagScrollList);
    t.Field("Button_YZ_Bg", &NewStateCtrl::Button_YZ_Bg);
    t.Field("Button_OZ_Bg", &NewStateCtrl::Button_OZ_Bg);
    t.Field("Button_FZ_Bg", &NewStateCtrl::Button_FZ_Bg);
    t.Field("Button_BMZ_Bg", &NewStateCtrl::Button_BMZ_Bg);
    t.Field("Button_NMZ_Bg", &NewStateCtrl::Button_NMZ_Bg);
    t.Field("Button_DYZ_Bg", &NewStateCtrl::Button_DYZ_Bg);
    t.Field("TabShow", &NewStateCtrl::TabShow);
    t.Field("TabShow_GaiKuang", &NewStateCtrl::TabShow_GaiKuang);
    t.Field("TabShow_ChengShi", &NewStateCtrl::TabShow_ChengShi);
    t.Field("BottomTabControl", &NewStateCtrl::BottomTabControl);
    t.Field("m_BottomBtns", &NewStateCtrl::m_BottomBtns);
    t.Field("stateInfo", &NewStateCtrl::stateInfo);
    t.Field("cityInfoCtrl", &NewStateCtrl::cityInfoCtrl);
    t.Field("markers", &NewStateCtrl::markers);
    t.Field("followerCamera", &NewStateCtrl::followerCamera);
    t.Field("flagView", &NewStateCtrl::flagView);
    t.Field("messageText", &NewStateCtrl::messageText);
});

// Static, so it keeps its last value when the screen's object is gone; onTrackableState writes it.
bool NewStateCtrl::isFoundTracker = false;

namespace {

// Passes over an empty Ref, so callers need not check whether the scene has the object.
void SetActive(const Ref<GameObject>& go, bool active) {
    if (GameObject* o = go.Get()) o->SetActive(active);
}

GameObject* ChildNamed(Transform* root, const std::string& name) {
    Transform* child = root->Find(name);
    return child ? child->gameObject() : nullptr;
}

// The size of the render texture the follower camera films the 3D flag into.
constexpr int kFlagViewWidth = 960;
constexpr int kFlagViewHeight = 720;

}  // namespace

// The three loads are started without waiting for one another and may end in any order. Code that
// reads ItemMap, citySet or GaiKuangSet must therefore cope with a set that has not arrived.
void NewStateCtrl::Awake() {
    BaseCtrl::Awake();
    moduleCateogry = kCategory;
    StartTask(LoadCountrySet());
    Ref<NewStateCtrl> self(this);
    StartTask(Utilities::InitXmlConfig<CitySet>(
        kDataBundle, "ConfigCitySet",
        [self](std::shared_ptr<CitySet> set) {
            if (NewStateCtrl* me = self.Get()) me->citySet = std::move(set);
        },
        true));
    StartTask(Utilities::InitXmlConfig<StateGaiKuangSet>(
        kDataBundle, "ConfigStateGaiKuangSet",
        [self](std::shared_ptr<StateGaiKuangSet> set) {
            if (NewStateCtrl* me = self.Get()) me->GaiKuangSet = std::move(set);
        },
        true));
}

// Success is known only through the callback: when the awaited load ends without having called it,
// arrived is still false and OnCountrySetFailed takes over.
Task NewStateCtrl::LoadCountrySet() {
    bool arrived = false;
    Ref<NewStateCtrl> self(this);
    co_await Utilities::InitXmlConfig<CountrySet>(
        kDataBundle, "ConfigCountrySet",
        [self, &arrived](std::shared_ptr<CountrySet> set) {
            arrived = true;
            if (NewStateCtrl* me = self.Get()) me->SetCountrySet(std::move(set));
        },
        true);
    if (!arrived) OnCountrySetFailed();
}

// A null set leaves the earlier data in place. countrySet is what the wall and the list walk
// through and ItemMap serves lookups by asset name, so the two have to be replaced together,
// before the markers are bound.
void NewStateCtrl::SetCountrySet(std::shared_ptr<CountrySet> set) {
    if (!set) return;
    countrySet = *set;
    ItemMap.clear();
    FillByAssetName(countrySet.Countries, ItemMap, "NewStateCtrl");
    if (StateMarkers* m = markers.Get()) m->Bind(ItemMap);
    if (ListPanelControl* list = listPanel.Get()) {
        list->SetTitle(kListTitle);
        list->NoTags = false;
        list->TagsProvider = &NewStateCtrl::OBORTagsProvider;
        Ref<NewStateCtrl> self(this);
        list->onTagClick = [self](const std::string& key) {
            if (NewStateCtrl* me = self.Get()) me->OnOBORTagsClick(key);
        };
    }
}

void NewStateCtrl::OnCountrySetFailed() {
    // Countries from an earlier load keep the screen usable, so the message stays away then.
    if (!ItemMap.empty()) return;
    Debuger::LogError("[NewStateCtrl] no country set from " + kDataBundle);
    if (Text* text = messageText.Get()) {
        text->text = kNoCountries;
        text->gameObject()->SetActive(true);
    }
}

void NewStateCtrl::Init() {
    // The base binds the list button and, once the dataset has loaded, adds onTrackableState to
    // every tracking handler.
    ListPanelBaseCtrl::Init();
    // A handler set in the scene wins; the search is the fallback. The base's touchHandler is then
    // pointed at the same object.
    if (!stateTouchHandler) stateTouchHandler = FindObjectOfType<StateTouchHandler>(true);
    if (StateTouchHandler* handler = stateTouchHandler.Get()) touchHandler = handler;
    uIBar = ChildNamed(transform(), "Bar");
    uIClose = ChildNamed(transform(), "UIClose");
    uIFlagMode = ChildNamed(transform(), "FlagMode");
    if (Camera* camera = followerCamera.Get(); camera && flagView) {
        // One texture is both the camera's target and the picture in flagView. Replacing it on one
        // side alone would cut the flag off from the view.
        camera->targetTexture = std::make_shared<RenderTexture>(kFlagViewWidth, kFlagViewHeight);
        flagView->set_texture(camera->targetTexture);
        camera->set_enabled(false);
    }
    BindButtons();
    ShowDetailPanels(false);
    ShowNavigationBar(true);
}

void NewStateCtrl::ShowDetailPanels(bool shown) {
    SetActive(uIBar, !shown);
    SetActive(uIClose, shown);
    SetActive(TabShow, shown);
    SetActive(BottomTabControl, shown);
    SetActive(m_BottomBtns, shown);
    // The facts and cities panels open with their tabs.
    SetActive(TabShow_GaiKuang, false);
    SetActive(TabShow_ChengShi, false);
}

// Hands the same ButtonController to the text panel and the tab bar before adding the screen's own
// buttons. Without that component none of them is bound.
void NewStateCtrl::BindButtons() {
    ButtonController* buttons = gameObject()->GetComponent<ButtonController>();
    if (!buttons) return;
    if (GameObject* panel = TabShow.Get())
        if (auto* show = panel->GetComponent<StateTabShowOne>()) show->Init(buttons);
    if (GameObject* bar = BottomTabControl.Get())
        if (auto* tabs = bar->GetComponent<BottomTabCtrl>()) tabs->Init(buttons);
    Ref<NewStateCtrl> self(this);
    buttons->RegisterListenEvent("UIClose", [self](GameObject*) {
        if (NewStateCtrl* me = self.Get()) me->CloseDetail();
    });
    buttons->RegisterListenEvent("GetBack", [](GameObject*) {
        AudioManager::StopAllClips();
        SceneListManager::SceneTo("Start");
    });
    const std::pair<const char*, StateLocationType> continents[] = {
        {"Button_YZ", StateLocationType::YaZhou},      {"Button_OZ", StateLocationType::OuZhou},
        {"Button_FZ", StateLocationType::FeiZhou},     {"Button_BMZ", StateLocationType::BeiMeiZhou},
        {"Button_NMZ", StateLocationType::NanMeiZhou}, {"Button_DYZ", StateLocationType::DaYangZhou}};
    // type is captured by value, so each button keeps its own continent after the loop has ended.
    for (auto [name, type] : continents)
        buttons->RegisterListenEvent(
            name,
            [self, type](GameObject*) {
                if (NewStateCtrl* me = self.Get()) me->ShowContinent(type);
            },
            true);
}

void NewStateCtrl::ShowNavigationBar(bool shown) {
    if (MainNavigation* bar = MainNavigation::Instance()) bar->gameObject()->SetActive(shown);
}

void NewStateCtrl::onTrackableState(bool tracked) {
    isFoundTracker = tracked;
    SetActive(listButton, tracked);
}

// Decides by currentTargetName, so that must name the country before the tab bar is filled. A name
// missing from ItemMap gets facts and cities. IsShowCountry is tested first, so a country it
// accepts gets all six tabs even if it is one of the two named below.
BottomTabType NewStateCtrl::ShowBottomTabType() const {
    auto it = ItemMap.find(currentTargetName);
    if (it == ItemMap.end()) return BottomTabType::BGC;
    if (it->second.IsShowCountry()) return BottomTabType::BGJCFM;
    if (it->second.Chinese == "玻利维亚" || it->second.Chinese == "瑙鲁") return BottomTabType::BG;
    return BottomTabType::BGC;
}

void NewStateCtrl::SetImageActive(Image* image, bool active) {
    if (image) image->gameObject()->SetActive(active);
}

void NewStateCtrl::ShowContinent(StateLocationType type) {
    AudioManager::StopAllClips();
    const std::pair<StateLocationType, Image*> highlights[] = {
        {StateLocationType::YaZhou, Button_YZ_Bg.Get()},
        {StateLocationType::FeiZhou, Button_FZ_Bg.Get()},
        {StateLocationType::OuZhou, Button_OZ_Bg.Get()},
        {StateLocationType::NanMeiZhou, Button_NMZ_Bg.Get()},
        {StateLocationType::BeiMeiZhou, Button_BMZ_Bg.Get()},
        {StateLocationType::DaYangZhou, Button_DYZ_Bg.Get()}};
    // The previous choice is not stored, so every highlight goes out before the new one is lit.
    for (auto [continent, image] : highlights) SetImageActive(image, false);
    // Antarctica has no button: none lights up.
    for (auto [continent, image] : highlights)
        if (continent == type) SetImageActive(image, true);
    loadFlagByType(type);
}

std::vector<CountryModeItem> NewStateCtrl::GetDataByType(const std::vector<CountryModeItem>& countries,
                                                         StateLocationType type) {
    std::vector<CountryModeItem> out;
    for (const CountryModeItem& c : countries)
        if (c.IsStateLocationType() == type) out.push_back(c);
    return out;
}

// Empties the wall and starts one task per country. Cards appear as their flags arrive, so the
// wall's height and card count are reset here and grown by AddFlagCard.
void NewStateCtrl::loadFlagByType(StateLocationType type) {
    GameObject* list = FlagScrollList.Get();
    if (!list) return;
    TransformExtensionsFunction::RemoveAllChild(list->transform());
    // Each task carries this number. If a second continent is chosen while fill 1 is still
    // loading, m_fill becomes 2 and the late flags of fill 1 are dropped.
    const int fill = ++m_fill;
    const GridLayoutGroup* grid = list->GetComponent<GridLayoutGroup>();
    // With a top padding of 20 and a screen 1080 high the height starts at -1060; the rows are
    // added to that.
    m_wallHeight = (grid ? grid->padding.top : 0) - static_cast<float>(Screen::height());
    m_wallCards = 0;
    for (const CountryModeItem& country : GetDataByType(countrySet.Countries, type))
        StartTask(AddFlagCard(country, fill));
}

// country is taken by value because the task goes on after the temporary list in loadFlagByType is
// gone; a reference would dangle after the wait.
Task NewStateCtrl::AddFlagCard(CountryModeItem country, int fill) {
    std::shared_ptr<Sprite> flag;
    co_await StateFlags::LoadAsync(country.AssetName,
                                   [&flag](std::shared_ptr<Sprite> s) { flag = std::move(s); });
    // Both Refs are read after the wait, since the objects may have been destroyed while the flag
    // was loading.
    GameObject* list = FlagScrollList.Get();
    GameObject* original = FlagCard.Get();
    // A missing flag gets no card; a fill that another continent replaced gets none either.
    if (!flag || !list || !original || fill != m_fill) co_return;
    GameObject* card = Instantiate(original, list->transform());
    if (!card) co_return;
    card->name = country.AssetName;
    card->SetActive(true);
    if (Transform* image = card->transform()->Find("Image"))
        if (auto* picture = image->gameObject()->GetComponent<Image>()) picture->sprite = flag;
    if (Transform* text = card->transform()->Find("Text"))
        if (auto* label = text->gameObject()->GetComponent<Text>()) label->text = country.Chinese;
    auto* rect = static_cast<RectTransform*>(list->transform());
    // A row of the grid adds its height once, however many cards it holds.
    const GridLayoutGroup* grid = list->GetComponent<GridLayoutGroup>();
    // Without a fixed column count each card counts as a row of its own. The lower limit of 1
    // keeps the remainder below from dividing by zero.
    const int columns =
        grid && grid->constraint == GridConstraint::FixedColumnCount ? std::max(grid->constraintCount, 1) : 1;
    // With 3 columns, cards 0, 3 and 6 each begin a row, so 7 cards of cell height 200 and spacing
    // 10 add 3 * 210 = 630. Countries without a flag returned earlier and are not counted.
    if (grid && m_wallCards++ % columns == 0) m_wallHeight += grid->cellSize.y + grid->spacing.y;
    rect->sizeDelta = {rect->sizeDelta.x, m_wallHeight};
    if (auto* button = card->GetComponent<Button>()) {
        // PressCard animates the press itself, so the button's own transition is turned off.
        button->transition = SelectableTransition::None;
        Ref<NewStateCtrl> self(this);
        Ref<GameObject> target(card);
        const std::string assetName = country.AssetName;
        button->onClick.AddListener([self, target, assetName] {
            if (NewStateCtrl* me = self.Get(); me && target) me->PressCard(target.Get(), assetName);
        });
    }
}

void NewStateCtrl::PressCard(GameObject* card, const std::string& assetName) {
    // From the card's size at rest, so that a tap during a running press does not leave it smaller.
    const Vector3 start = FlagCard ? FlagCard->transform()->localScale() : card->transform()->localScale();
    const Vector2 s{start.x, start.y};
    Ref<Transform> target(card->transform());
    // Scales x and y only; z keeps its resting value. The Ref turns the remaining steps into
    // no-ops when a new fill has removed the card.
    auto scale = [target, start](Vector2 v) {
        if (Transform* t = target.Get()) t->set_localScale({v.x, v.y, start.z});
    };
    // From a resting scale of 1 the card goes to 0.5 and back to 1. The last callback captures
    // just the asset name, so opening the country depends on neither the card nor this object.
    AnimationUtiliy::AnimateCuteInterpolator(
        0.3f, nullptr, [scale, s](float t) { scale(AnimationUtiliy::Vector2Lerp(s, s / 2, t)); },
        [scale, s](float t) { scale(AnimationUtiliy::Vector2Lerp(s / 2, s, t)); },
        [assetName] { OpenFromPanel(assetName); });
}

// Static, so the closures of cards and rows need no pointer to the screen. The camera object is
// looked up on each call, and without it or its handler the tap does nothing.
void NewStateCtrl::OpenFromPanel(const std::string& assetName) {
    GameObject* camera = GameObject::Find("FollowerCamera");
    if (auto* handler = camera ? camera->GetComponent<StateTouchHandler>() : nullptr)
        handler->UIShow(assetName);
}

// OnOBORTagsClick searches each country's Location for the clicked key, so these texts must be
// worded as in the country data.
std::vector<ListPanelControl::TabItem> NewStateCtrl::OBORTagsProvider() {
    std::vector<ListPanelControl::TabItem> tabs;
    for (const char* name : {"亚洲", "欧洲", "非洲", "北美洲", "南美洲", "大洋洲"})
        tabs.push_back({name, name});
    return tabs;
}

// The flag's box in a list row: the row's icon slot, short of the dot that follows it.
constexpr float kRowFlagWidth = 72;
constexpr float kRowFlagHeight = 54;

void NewStateCtrl::OnOBORTagsClick(const std::string& key) {
    ListPanelControl* list = listPanel.Get();
    if (!list) return;
    for (Tag* tag : list->Tags()) {
        tag->set_IsOn(false);
        // Named by their continent, so a scenario can tap one.
        tag->gameObject()->name = tag->tabId;
    }
    list->RemoveListContent();
    std::vector<ListPanelControl::ListContentItem> rows;
    for (const CountryModeItem& country : countrySet.Countries) {
        // A substring match: a Location that names two continents puts the country in both lists.
        // The wall differs, as it compares the single type from IsStateLocationType.
        if (country.Location.find(key) == std::string::npos) continue;
        const std::string assetName = country.AssetName;
        // The flag is loaded within the loop, not by a task as on the wall, so the rows are
        // complete when GenerateListContent gets them. The closure keeps its own copy of the name.
        rows.push_back({StateFlags::Fitted(StateFlags::Load(assetName), kRowFlagWidth, kRowFlagHeight),
                        country.Chinese, [assetName] { OpenFromPanel(assetName); }});
    }
    list->GenerateListContent(rows);
    list->ScrollViewToTop();
}

void NewStateCtrl::showFlagByName(const std::string& name) {
    ShowNavigationBar(false);
    // ItemMap is searched in lower case, so "France" and "FRANCE" find the same record. The city
    // lookup and the narration get this key too.
    const std::string key = ToLowerAscii(name);
    auto found = ItemMap.find(key);
    if (found == ItemMap.end()) {
        Debuger::LogError("[NewStateCtrl] '" + key + "' was not found in ItemMap");
        return;
    }
    const CountryModeItem& country = found->second;
    // This also closes the facts and cities panels, so it comes before the tab bar is filled; run
    // later, it would hide a panel that a tab had opened.
    ShowDetailPanels(true);
    SetActive(earthObj, false);
    if (Camera* camera = followerCamera.Get()) camera->set_enabled(true);
    if (GameObject* panel = TabShow.Get())
        if (auto* show = panel->GetComponent<StateTabShowOne>()) show->SetData(country);
    if (GameObject* bar = BottomTabControl.Get())
        if (auto* tabs = bar->GetComponent<BottomTabCtrl>())
            tabs->InitBottomTab(ShowBottomTabType(), country);
    // The facts set may still be loading or have failed; SetData gets a null pointer then.
    if (StateInfo* info = stateInfo.Get()) info->SetData(country, GaiKuangSet.get());
    // The city records are converted anew at each opening, so a set that arrives late is used from
    // the next opening on.
    if (CityInfoCtrl* cities = cityInfoCtrl.Get())
        cities->InitScrollViewList(GetCityDataByAssetName(InitCitySetData(), key));
    if (country.IsShowCountry()) {
        AudioManager::StopAllClips();
        // The English narration is passed on as a callback instead of being started here, so that
        // the two do not overlap. The closure copies key, which is a local of this call.
        BottomTabCtrl::PlayCountryCn(key, [key] { BottomTabCtrl::PlayCountryEn(key); });
    }
}

void NewStateCtrl::CloseDetail() {
    Resources::UnloadUnusedAssets();
    if (StateTouchHandler* handler = stateTouchHandler.Get()) handler->HideTarget(nullptr);
    ShowDetailPanels(false);
    SetActive(earthObj, true);
    if (Camera* camera = followerCamera.Get()) camera->set_enabled(false);
    AudioManager::StopAllClips();
    ListPanelControl* list = listPanel.Get();
    // The detail view can be opened from the list. If that panel is still open underneath, the
    // navigation bar stays hidden.
    if (!list || !list->gameObject()->activeSelf()) ShowNavigationBar(true);
}

std::vector<CityData> NewStateCtrl::CityDataOf(const CitySet* set) {
    std::vector<CityData> out;
    if (!set) return out;
    for (const CityItem& item : set->Citys) {
        // Filled by position: CountryJName goes to CountryEName and CapitalJapaneseName to
        // CapitalEnglishName. Reordering the fields of CityData would mix them up without a
        // compile error.
        CityData data{item.AssetName,          item.CountryCName,        item.CountryJName,
                      item.CapitalChineseName, item.CapitalJapaneseName, {}};
        // Gaps close up: with cities 1 and 3 filled and 2 empty the list has two entries. The
        // Chinese name decides, so a pair with only an English name is left out.
        for (int n = 1; n <= 10; ++n)
            if (!item.CityC(n).empty()) data.CityNameList.push_back({item.CityC(n), item.CityJ(n)});
        out.push_back(std::move(data));
    }
    return out;
}

CityData NewStateCtrl::GetCityDataByAssetName(const std::vector<CityData>& list,
                                              const std::string& assetName) {
    // Searched from the end, so of two records with the same asset name the later one wins. Case
    // is ignored because showFlagByName passes a lower-case key while the records keep the file's
    // spelling.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (EqualsIgnoreCase(it->AssetName, assetName)) return *it;
    // No match gives an empty CityData, not an error.
    return {};
}
