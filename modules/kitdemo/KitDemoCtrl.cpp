/*
 * Runs a screen with two states, the globe with its caption and the model view of one item, and
 * EnableUIPanel is the switch between them. Init puts up the globe state and starts loading the
 * item set, which SetItems stores in m_order and m_items. Marker visibility, list rows and
 * ShowModelByName all rest on these two, so until the set arrives no item can be opened. A list
 * row opens its item through the touch handler, not directly, so that the handler's selection and
 * showView stay in step with the screen.
 */
#include "modules/kitdemo/KitDemoCtrl.h"

#include "ar/tracking/DynamicLoadDataset.h"
#include "ar/tracking/TrackingEventHandler.h"
#include "ar/virtualglobe/GlobeMaps.h"
#include "ar/virtualglobe/LostTrackingCtrl.h"
#include "content/Utilities.h"
#include "content/config/DinosaurSetXml.h"
#include "content/config/ModelLoader.h"
#include "framework/AudioManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "kit/navigation/MainNavigation.h"
#include "kit/panels/ListPanelControl.h"
#include "kit/panels/ModeItemPanel.h"
#include "kit/panels/Tag.h"
#include "kit/subtitles/ZiMuManager.h"
#include "modules/kitdemo/KitDemoTouchHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/MeshRenderer.h"

GLOBE_REGISTER(KitDemoCtrl, [](auto& t) {
    RegisterListPanelBaseCtrlFields(t);
    t.Field("virtualGlobe", &KitDemoCtrl::virtualGlobe);
    t.Field("followerCamera", &KitDemoCtrl::followerCamera);
    t.Field("modelLoader", &KitDemoCtrl::modelLoader);
    t.Field("markers", &KitDemoCtrl::markers);
    t.Field("narrationButtons", &KitDemoCtrl::narrationButtons);
    t.Field("modelViewBackdrop", &KitDemoCtrl::modelViewBackdrop);
    t.Field("subtitles", &KitDemoCtrl::subtitles);
    t.Field("modelScale", &KitDemoCtrl::modelScale);
    t.Field("introTitle", &KitDemoCtrl::introTitle);
    t.Field("introTitleEnglish", &KitDemoCtrl::introTitleEnglish);
    t.Field("introText", &KitDemoCtrl::introText);
});

// The globe table's scale of the demo editions' printed globe.
static constexpr float kGlobeScale = 1.0f;

void KitDemoCtrl::Init() {
    ListPanelBaseCtrl::Init();
    // The caption's arrow sits at the right edge: the bar starts tucked away, a touch on its handle
    // brings it out.
    if (MainNavigation* bar = MainNavigation::Instance()) bar->SetCollapsedDirectly(true);
    if (FindObjectOfType<DynamicLoadDataset>()) {
        // The list belongs to the content, which shows once the globe is found or the virtual
        // globe is chosen.
        onTrackableState(false);
    } else if (LostTrackingCtrl* globe = virtualGlobe.Get()) {
        // No printed globe is tracked on this screen: the content stays on the virtual globe.
        globe->NoTracking("", kGlobeScale);
        if (MeshRenderer* surface = globe->EarthRenderer.Get()) GlobeMaps::LoadMapImage(surface->materials);
    }
    // Puts the screen in its globe state: follower camera, narration buttons and backdrop off,
    // navigation bar and globe on.
    EnableUIPanel(false);
    ShowIntro();
    if (ListPanelControl* list = listPanel.Get()) {
        list->TagsProvider = [] {
            return std::vector<ListPanelControl::TabItem>{{"cn", "中文"}, {"en", "English"}};
        };
        // Rows are built on a tag click from whatever m_order holds by then, so this can be set
        // before the item set has loaded.
        list->onTagClick = [this](const std::string& key) { FillList(key); };
        list->gameObject()->SetActive(false);
    }
    ButtonController* buttons = GetComponent<ButtonController>();
    BindStandardButtons(buttons);
    if (ZiMuManager* zimu = subtitles.Get(); zimu && buttons) zimu->Regist(buttons);
    // Loading may finish after this component is gone. The callback therefore holds a Ref and does
    // nothing when it yields null.
    Ref<KitDemoCtrl> self(this);
    StartTask(Utilities::InitXmlConfig<DinosaurSet>(
        moduleCateogry + "-data", "ConfigDinosaurSet",
        [self](std::shared_ptr<DinosaurSet> set) {
            if (KitDemoCtrl* ctrl = self.Get()) ctrl->SetItems(std::move(set->Dinosaurs));
        },
        true));
}

// The globe named by the scene wins over the one from the tracking event handler. The result can
// be null, so callers must check it.
LostTrackingCtrl* KitDemoCtrl::VirtualGlobe() const {
    if (LostTrackingCtrl* globe = virtualGlobe.Get()) return globe;
    return TrackingEventHandler::VirtualGlobe().Get();
}

// m_items maps an AssetName to its index in m_order, so the two must change together. With a
// duplicate name the later item wins the lookup: for A, B, A the name A leads to index 2, while
// the list still gets three rows.
void KitDemoCtrl::SetItems(std::vector<ModeItem> items) {
    m_order = std::move(items);
    m_items.clear();
    for (size_t i = 0; i < m_order.size(); ++i) m_items[m_order[i].AssetName] = i;
    // A marker without an item would open nothing: it is not shown.
    if (GameObject* root = markers.Get())
        for (int i = 0; i < root->transform()->childCount(); ++i) {
            GameObject* marker = root->transform()->GetChild(i)->gameObject();
            marker->SetActive(HasItem(marker->name));
        }
    if (ListPanelControl* list = listPanel.Get()) list->SetTitle("恐龙世界 Dinosaurs");
}

// The pointer leads into m_order and is valid only until SetItems replaces that vector. An unknown
// name gives null.
const ModeItem* KitDemoCtrl::Item(const std::string& assetName) const {
    auto it = m_items.find(assetName);
    return it == m_items.end() ? nullptr : &m_order[it->second];
}

// Rebuilds the rows in the language of the clicked tag. Only the key "en" selects the English
// names; other keys give the Chinese ones.
void KitDemoCtrl::FillList(const std::string& tabKey) {
    ListPanelControl* list = listPanel.Get();
    if (!list) return;
    for (Tag* tag : list->Tags()) tag->set_IsOn(false);
    list->RemoveListContent();
    std::vector<ListPanelControl::ListContentItem> rows;
    for (const ModeItem& item : m_order) {
        // The row's callback runs long after this loop, so it captures a copy of the name instead
        // of a reference into m_order.
        std::string name = item.AssetName;
        rows.push_back({nullptr, tabKey == "en" ? item.English : item.Chinese, [this, name] {
                            if (ListPanelControl* l = listPanel.Get()) l->OnCloseClick(nullptr);
                            if (TouchHandler* handler = touchHandler.Get()) {
                                // An open view is closed before the next one starts. ShowTarget
                                // reads selectedTransform, so the marker has to be set before that
                                // call; a name without a marker sets null, which
                                // KitDemoTouchHandler::ShowTarget turns away without opening a
                                // view.
                                if (handler->showView) handler->HideTarget(nullptr);
                                GameObject* root = markers.Get();
                                Transform* marker = root ? root->transform()->Find(name) : nullptr;
                                handler->selectedTransform = marker;
                                handler->ShowTarget(nullptr);
                            }
                        }});
    }
    list->GenerateListContent(rows);
    list->ScrollViewToTop();
}

// The lookup comes first, so an unknown name leaves the present view, sound and model as they are.
// After that the old sound, caption and model go before the new item's model is requested and its
// Chinese narration starts.
void KitDemoCtrl::ShowModelByName(const std::string& assetName) {
    const ModeItem* item = Item(assetName);
    if (!item) return;
    ListPanelBaseCtrl::ShowModelByName(assetName);
    Debuger::Log("Show " + assetName);
    AudioManager::StopAllClips();
    EnableUIPanel(true);
    if (ModeItemPanel* panel = m_DetailPanel.Get()) panel->SetData(*item);
    if (ZiMuManager* zimu = subtitles.Get()) zimu->Hide();
    if (ModelLoader* loader = modelLoader.Get()) {
        loader->DestroyModel();
        // The scale is copied so that the load callback does not need this controller. With the
        // default of 6 the model gets {6, 6, 6}.
        float scale = modelScale;
        // With the constructor's category "dinosaur", an item named "Rex" is requested as "1_Rex"
        // from "dinosaur-models".
        loader->DynamicLoadModelInAssetBundleById(
            moduleCateogry + "-models", "1_" + assetName, [scale](GameObject* model) {
                model->transform()->set_localScale({scale, scale, scale});
            });
    }
    PlayNarration("cn");
}

// The way back from ShowModelByName: sound, model and target name go before the globe state and
// its caption return. It does not update the touch handler itself, which is why closing starts at
// the handler's HideTarget, and that calls this.
void KitDemoCtrl::CloseModelView() {
    StopAllTasks();
    AudioManager::StopAllClips();
    if (ModelLoader* loader = modelLoader.Get()) loader->DestroyModel();
    currentTargetName.clear();
    EnableUIPanel(false);
    ShowIntro();
}

void KitDemoCtrl::ShowIntro() {
    ZiMuManager* zimu = subtitles.Get();
    // The text decides whether there is a caption; titles without a text show nothing.
    if (!zimu || introText.empty()) return;
    m_intro.Chinese = introTitle;
    m_intro.English = introTitleEnglish;
    m_intro.Describe = introText;
    // The same item again shows nothing new: hide first, so the panel comes back after a model view.
    zimu->Show(nullptr, false);
    // The panel is given a pointer to the item, so m_intro is a member and not a local that would
    // end with this call.
    zimu->Show(&m_intro, false);
}

// True means the model view. Camera, buttons and backdrop follow the flag, while the navigation
// bar and the globe take its opposite; a part the scene does not have is skipped.
void KitDemoCtrl::EnableUIPanel(bool enable) {
    ListPanelBaseCtrl::EnableUIPanel(enable);
    if (Camera* camera = followerCamera.Get()) camera->set_enabled(enable);
    if (GameObject* buttons = narrationButtons.Get()) buttons->SetActive(enable);
    if (GameObject* backdrop = modelViewBackdrop.Get()) backdrop->SetActive(enable);
    // The model view takes the whole screen: the navigation bar makes way for the detail panel.
    if (MainNavigation* bar = MainNavigation::Instance()) bar->gameObject()->SetActive(!enable);
    // The globe turns only while no model is shown.
    if (LostTrackingCtrl* globe = VirtualGlobe()) globe->set_enabled(!enable);
}
