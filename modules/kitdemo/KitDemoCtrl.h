#pragma once
// The demo module screen: a virtual globe with a marker per item of the module's set; a tap on a
// marker (or a row of the list panel) opens the model view with the item's detail panel, its
// subtitle and its narration buttons. It shows the module screen kit working together until the
// module has its controller of its own.
//
// Buttons (bound by name through the canvas's ButtonController): "GetBack" leaves for the start
// screen, "UIClose" closes the model view, "chineseBtn"/"englishBtn"/"voicBtn" play the item's
// "cn"/"en"/"ps" narration from "<category>-voice-<language>", "listButton" opens the list panel.
#include <map>
#include <string>
#include <vector>

#include "content/config/ModeItem.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class ButtonController;
class Camera;
class GameObject;
class KitDemoTouchHandler;
class ListPanelControl;
class LostTrackingCtrl;
class ModeItemPanel;
class ModelLoader;
class ZiMuManager;

class KitDemoCtrl : public Component {
    GLOBE_COMPONENT(KitDemoCtrl)
public:
    // Settings.
    std::string moduleCateogry = "dinosaur";
    Ref<ButtonController> buttonController;
    Ref<KitDemoTouchHandler> touchHandler;
    Ref<LostTrackingCtrl> virtualGlobe;
    Ref<Camera> followerCamera;
    Ref<ModelLoader> modelLoader;
    Ref<GameObject> markers;  // one child per item, named by its AssetName
    Ref<ModeItemPanel> m_DetailPanel;
    Ref<GameObject> narrationButtons;
    Ref<GameObject> modelViewBackdrop;  // beside the follower camera's part of the screen
    Ref<ListPanelControl> listPanel;
    Ref<ZiMuManager> subtitles;
    // Scale of a loaded model in the model view.
    float modelScale = 6;
    // The caption shown on the globe (how to use the screen); the model view shows its item instead.
    std::string introTitle, introTitleEnglish, introText;

    std::string currentTargetName;

    bool HasItem(const std::string& assetName) const { return m_items.count(assetName) > 0; }
    const ModeItem* Item(const std::string& assetName) const;
    // Opens the model view of an item (from a marker tap or a list row).
    void ShowModelByName(const std::string& assetName);
    void CloseModelView();
    void PlayNarration(const std::string& language);

    void Start() override;

private:
    void Bind();
    void SetItems(std::vector<ModeItem> items);
    void FillList(const std::string& tabKey);
    void EnableModelView(bool enable);

    void ShowIntro();

    ModeItem m_intro;
    std::vector<ModeItem> m_order;
    std::map<std::string, size_t> m_items;
};
