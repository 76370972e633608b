#pragma once
// One module icon of the navigation bar. It shows whether its module is the one on screen, a
// downloaded one, or one that must be downloaded first, and a touch goes there (or to the download
// manager, with the way back to the module the child came from).
//
//   icon->CheckState();   // after every screen change (MainNavigation::InitIfNotExist does it)
#include <string>

#include "platform/core/Color.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

class Image;

class NaviModule : public Component {
    GLOBE_COMPONENT(NaviModule)
public:
    enum class NaviModuleState { NotDownload = 0, Selected = 1, DownloadButDontSelected = 2 };

    // Settings of the template.
    Ref<Image> image;           // the icon, with its button
    Ref<Image> selecedOutline;  // hidden in every state
    Ref<Image> downloadIcon;    // the module must be downloaded first
    Color HightlightColor = Color::white();
    Color DontSelectedColor = Color(0.5f, 0.5f, 0.5f, 1);
    bool isAssetBundleScene = true;
    std::string assetBundle;
    std::string sceneName;
    std::string category;
    int index = 1;

    NaviModuleState currentState = NaviModuleState::NotDownload;

    // The icon last put into Selected; it stays set after the modules are left.
    static NaviModule* SelectedInstance();

    void Start() override;

    void CheckState();
    void SetState(NaviModuleState state);
    void SetNotDownloadState();
    void SetSelectedState();
    void SetDownloadButDontSelectedState();
    // Centres the icon vertically in the scroll view that holds it.
    void BringToViewIfNeeds();
    void OnClick();

private:
    // The marks and the colour of a state.
    void ShowLook(bool downloadMark, const Color& iconColor);
};

struct NaviModuleSelection : EngineService {
    Ref<NaviModule> selectedInstance;
};
