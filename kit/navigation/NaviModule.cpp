/*
 * Keeps one module icon in step with the active scene and the downloads, and decides where a click
 * on it leads. CheckState picks one of three states, and SetState hands it to the method that
 * stores it and applies the look. Selecting also scrolls the icon to the centre and records it in
 * an engine service shared by the icons. OnClick reads that record, so its choice depends on the
 * last CheckState and on which module was selected before.
 */
#include "kit/navigation/NaviModule.h"

#include "app/Constants.h"
#include "app/SceneListManager.h"
#include "content/downloads/ModuleDownloader.h"
#include "kit/navigation/ClickBinding.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"

GLOBE_REGISTER(NaviModule, [](auto& t) {
    t.Field("image", &NaviModule::image);
    t.Field("selecedOutline", &NaviModule::selecedOutline);
    t.Field("downloadIcon", &NaviModule::downloadIcon);
    t.Field("HightlightColor", &NaviModule::HightlightColor);
    t.Field("DontSelectedColor", &NaviModule::DontSelectedColor);
    t.Field("isAssetBundleScene", &NaviModule::isAssetBundleScene);
    t.Field("assetBundle", &NaviModule::assetBundle);
    t.Field("sceneName", &NaviModule::sceneName);
    t.Field("category", &NaviModule::category);
    t.Field("index", &NaviModule::index);
});

namespace {
void SetShown(const Ref<Image>& image, bool shown) {
    if (Image* i = image.Get()) i->gameObject()->SetActive(shown);
}
}  // namespace

// The service holds a Ref, so this gives null when no icon was selected yet or the selected one
// has been destroyed.
NaviModule* NaviModule::SelectedInstance() {
    return Engine::Current().Service<NaviModuleSelection>().selectedInstance.Get();
}

void NaviModule::Start() {
    // A newly made bar is not refreshed by InitIfNotExist, so each icon works out its first state
    // here.
    CheckState();
    if (Image* icon = image.Get()) CallOnClick(icon->gameObject(), this, &NaviModule::OnClick);
}

void NaviModule::CheckState() {
    // The active scene is tested first, so a module that is on screen stays selected even after
    // its download is deleted.
    if (SceneListManager::GetCurrentSeceneName() == sceneName) {
        SetState(NaviModuleState::Selected);
        // There is no matching reset in the other branches: after leaving the modules the last
        // selected icon stays on record, and OnClick uses it for the way back.
        Engine::Current().Service<NaviModuleSelection>().selectedInstance = this;
    } else if (!isAssetBundleScene) {
        // A scene outside the bundles needs no download and counts as ready.
        SetState(NaviModuleState::DownloadButDontSelected);
    } else if (!category.empty() && ModuleDownloader::IsCategoryDownloaded(category)) {
        SetState(NaviModuleState::DownloadButDontSelected);
    } else {
        // A bundle scene with an empty category ends here too, since there is nothing to ask the
        // downloader about.
        SetState(NaviModuleState::NotDownload);
    }
}

void NaviModule::SetState(NaviModuleState state) {
    switch (state) {
        case NaviModuleState::NotDownload:
            SetNotDownloadState();
            break;
        case NaviModuleState::Selected:
            SetSelectedState();
            break;
        case NaviModuleState::DownloadButDontSelected:
            SetDownloadButDontSelectedState();
            break;
    }
}

// The outline is switched off whatever the state; only the mark and the colour differ.
void NaviModule::ShowLook(bool downloadMark, const Color& iconColor) {
    SetShown(downloadIcon, downloadMark);
    SetShown(selecedOutline, false);
    if (Image* icon = image.Get()) icon->color = iconColor;
}

void NaviModule::SetNotDownloadState() {
    currentState = NaviModuleState::NotDownload;
    ShowLook(true, DontSelectedColor);
}

void NaviModule::SetSelectedState() {
    currentState = NaviModuleState::Selected;
    ShowLook(false, HightlightColor);
    transform()->SetAsLastSibling();
    BringToViewIfNeeds();
}

void NaviModule::SetDownloadButDontSelectedState() {
    currentState = NaviModuleState::DownloadButDontSelected;
    ShowLook(false, DontSelectedColor);
}

void NaviModule::BringToViewIfNeeds() {
    ScrollRect* scroll = GetComponentInParent<ScrollRect>();
    if (!scroll) return;
    RectTransform* content = scroll->content.Get();
    RectTransform* viewport = scroll->viewport.Get();
    // A scroll view without its own viewport is measured by its own rectangle.
    if (!viewport) viewport = dynamic_cast<RectTransform*>(scroll->transform());
    if (!content || !viewport) return;
    // The rectangle's centre is relative to the viewport's pivot, so it is added to the position
    // to get the point to aim for.
    Vector2 rectCentre = viewport->rect().center();
    Vector3 centre = viewport->position() + Vector3{rectCentre.x, rectCentre.y, 0};
    Vector3 difference = centre - transform()->position();
    // Moves the content, which carries the icon along. With the centre at y = 300 and the icon at
    // 120, the content goes up by 180 and the icon lands on 300. The horizontal difference is
    // ignored.
    content->set_position(content->position() + Vector3{0, difference.y, 0});
}

void NaviModule::OnClick() {
    NaviModule* selected = SelectedInstance();
    // With no selected module there is nothing to return to, so even an icon that is not
    // downloaded enters its scene directly. This also guarantees that selected is not null further
    // down.
    if (currentState == NaviModuleState::DownloadButDontSelected || !selected) {
        if (isAssetBundleScene)
            SceneListManager::SceneTo(assetBundle, sceneName);
        else
            SceneListManager::SceneTo(sceneName);
        return;
    }
    if (currentState == NaviModuleState::Selected) return;

    SceneListManager::SceneTo(Constants::SCENE_DOWNLOAD_MANAGER);
    if (isAssetBundleScene) {
        // SceneTo has just recorded nothing (the download manager is ignore-listed); the module the
        // child came from is what Play should reopen.
        std::string key = selected->assetBundle + ":" + selected->sceneName;
        // For a child coming from State the key is "state-scene:State". The same key is stored as
        // the last scene and as the download manager's way back, so both lead to the same module.
        PlayerPrefs::SetString(Constants::LAST_SCENE_KEY, key);
        SceneListManager::AddBackFor(Constants::SCENE_DOWNLOAD_MANAGER, key);
    } else {
        SceneListManager::AddBackFor(Constants::SCENE_DOWNLOAD_MANAGER, sceneName);
    }
}
