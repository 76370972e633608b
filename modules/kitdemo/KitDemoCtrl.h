#pragma once
// The demo module screen: a globe with a marker per item of the module's set, on the printed globe
// while it is tracked and on the virtual globe otherwise; a tap on a marker (or a row of the list
// panel) opens the model view with the item's detail panel, its
// subtitle and its narration buttons. It shows the module screen kit working together until the
// module has its controller of its own.
//
// The controller sits on the canvas beside its ButtonController, which binds the standard buttons
// ("GetBack", "UIClose", "chineseBtn", "englishBtn", "voicBtn") and "listButton", the list panel's
// opener, shown while the globe is tracked or on the virtual globe.
#include <map>
#include <string>
#include <vector>

#include "ar/controller/ListPanelBaseCtrl.h"
#include "content/config/ModeItem.h"
#include "platform/core/Ref.h"

class Camera;
class GameObject;
class LostTrackingCtrl;
class ModelLoader;
class ZiMuManager;

class KitDemoCtrl : public ListPanelBaseCtrl {
    GLOBE_COMPONENT(KitDemoCtrl)
public:
    KitDemoCtrl() { moduleCateogry = "dinosaur"; }

    // Settings. A scene without a dataset loader names its virtual globe; in an AR scene the first
    // tracking event handler makes it.
    Ref<LostTrackingCtrl> virtualGlobe;
    Ref<Camera> followerCamera;
    Ref<ModelLoader> modelLoader;
    Ref<GameObject> markers;  // one child per item, named by its AssetName
    Ref<GameObject> narrationButtons;
    Ref<GameObject> modelViewBackdrop;  // beside the follower camera's part of the screen
    Ref<ZiMuManager> subtitles;
    // Scale of a loaded model in the model view.
    float modelScale = 6;
    // The caption shown on the globe (how to use the screen); the model view shows its item instead.
    std::string introTitle, introTitleEnglish, introText;

    bool HasItem(const std::string& assetName) const { return m_items.count(assetName) > 0; }
    const ModeItem* Item(const std::string& assetName) const;
    // Opens the model view of an item (from a marker tap or a list row).
    void ShowModelByName(const std::string& assetName) override;
    void CloseModelView();
    // The model view on or off: the detail panel, the narration buttons and the follower camera.
    void EnableUIPanel(bool enable) override;

    void Init() override;

private:
    LostTrackingCtrl* VirtualGlobe() const;
    void SetItems(std::vector<ModeItem> items);
    void FillList(const std::string& tabKey);

    void ShowIntro();

    ModeItem m_intro;
    std::vector<ModeItem> m_order;
    std::map<std::string, size_t> m_items;
};
