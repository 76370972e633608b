/*
 * Runs the download screen: it wires the back button and back key, starts the module downloader's
 * connection and shows the panels that others ask for. Start registers the handlers first, then
 * decides on the long-press hint, and only then launches Init, which waits for the downloader and
 * has it refresh what is displayed. Panels are optional layout references, so each path checks for
 * null before using one. Handlers and the code after the wait look their objects up again, since
 * these may be gone by then.
 */
#include "content/screens/DownloadManagerUI.h"

#include "app/SceneListManager.h"
#include "content/downloads/ModuleDownloader.h"
#include "content/screens/DeleteModuleUI.h"
#include "content/screens/DownloadPanelUI.h"
#include "content/screens/ErrorPanel.h"
#include "content/screens/HasNewPanelUI.h"
#include "content/screens/ModuleItem.h"
#include "content/screens/NetworkPanelUI.h"
#include "framework/ButtonController.h"
#include "framework/InterfaceSounds.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(DownloadManagerUI, [](auto& t) {
    t.Field("networkPanel", &DownloadManagerUI::networkPanel);
    t.Field("downloadPanel", &DownloadManagerUI::downloadPanel);
    t.Field("hasNewPanel", &DownloadManagerUI::hasNewPanel);
    t.Field("noConnectionErrorPanel", &DownloadManagerUI::noConnectionErrorPanel);
    t.Field("onlyOneErrorPanel", &DownloadManagerUI::onlyOneErrorPanel);
    t.Field("downloadFailedPanel", &DownloadManagerUI::downloadFailedPanel);
    t.Field("forceUpdateUI", &DownloadManagerUI::forceUpdateUI);
    t.Field("deleteModulePanelUI", &DownloadManagerUI::deleteModulePanelUI);
    t.Field("progressText", &DownloadManagerUI::progressText);
    t.Field("longPressHint", &DownloadManagerUI::longPressHint);
});

namespace {
// A panel with ErrorPanel shows `text` (its own message for ""); another is just shown.
void ShowMessagePanel(GameObject* panel, const std::string& text) {
    if (!panel) return;
    if (auto* messagePanel = panel->GetComponent<ErrorPanel>()) {
        messagePanel->Show(text);
        InterfaceSounds::Play(InterfaceSounds::kError);
    } else {
        DownloadManagerUI::OpenPanel(panel, InterfaceSounds::kError);
    }
}

bool IsOpen(GameObject* panel) {
    return panel && panel->activeInHierarchy();
}

// Turns a reference to a panel's component into its object, giving null for an unset reference so
// that CloseTopPanel can list it beside plain object references.
template <class T>
GameObject* PanelOf(const Ref<T>& panel) {
    T* component = panel.Get();
    return component ? component->gameObject() : nullptr;
}
}  // namespace

void DownloadManagerUI::Start() {
    Ref<DownloadManagerUI> self(this);
    buttonController = GetComponent<ButtonController>();
    InterfaceSounds::AddTapSounds(gameObject());
    if (ButtonController* buttons = buttonController.Get()) {
        buttons->RegisterListenEvent("Back", [self](GameObject*) {
            if (DownloadManagerUI* screen = self.Get()) screen->OnBackClick();
        });
        // The hint covers the screen: a tap anywhere lands on it and closes it.
        if (GameObject* hint = longPressHint.Get())
            buttons->RegisterListenEvent(hint, [](GameObject* go) { go->SetActive(false); });
    }
    // The returned flag says whether the key press was used up by a panel. False, also given once
    // this screen is gone, leaves the key to its usual way back.
    SceneListManager::AddBackKeyPanels(this, [self] {
        DownloadManagerUI* screen = self.Get();
        return screen && screen->CloseTopPanel();
    });
    ShowLongPressHintIfNeeds();
    StartTask(Init());
}

bool DownloadManagerUI::CloseTopPanel() {
    // Topmost first, in the layout's drawing order; each closes as its own button closes it.
    for (GameObject* panel :
         {longPressHint.Get(), forceUpdateUI.Get(), downloadFailedPanel.Get(), onlyOneErrorPanel.Get(),
          noConnectionErrorPanel.Get(), PanelOf(deleteModulePanelUI), PanelOf(hasNewPanel),
          PanelOf(downloadPanel), networkPanel.Get()}) {
        if (!IsOpen(panel)) continue;
        // These three panels have a way out of their own that must run, such as Cancel calling
        // OnCancel; merely hiding them would leave their owner without an answer.
        if (auto* confirm = panel->GetComponent<DeleteModuleUI>())
            confirm->Cancel();
        else if (auto* offer = panel->GetComponent<HasNewPanelUI>())
            offer->NextTime();
        else if (auto* warning = panel->GetComponent<NetworkPanelUI>())
            warning->Cancel();
        else
            panel->SetActive(false);
        // One panel per call: with the no-connection panel over the download offer, the first call
        // closes the former and the second the offer.
        return true;
    }
    return false;
}

void DownloadManagerUI::ShowLongPressHintIfNeeds() {
    GameObject* hint = longPressHint.Get();
    // A stored value other than 0 ends the matter before the tiles are searched.
    if (!hint || PlayerPrefs::GetInt(LONG_PRESS_HINT_KEY) != 0) return;
    // Built-in modules are always there and have nothing to delete.
    bool deletable = false;
    for (ModuleItem* item : FindObjectsOfType<ModuleItem>())
        deletable = deletable || (!item->isNative && ModuleDownloader::IsCategoryDownloaded(item->category));
    if (!deletable) return;
    // Stored only when the hint is really about to show. A visit with nothing deletable returns
    // above and leaves the key unset, so a later visit checks again.
    PlayerPrefs::SetInt(LONG_PRESS_HINT_KEY, 1);
    hint->SetActive(true);
}

Task DownloadManagerUI::Init() {
    // Reconnecting each time the screen opens gives a list that came from the built-in fallback
    // another chance at the server.
    ModuleDownloader* downloader = ModuleDownloader::Instance();
    if (!downloader) co_return;
    // Run on the downloader, so that leaving the screen does not cut the connection short.
    TaskHandle init = downloader->StartTask(downloader->Init());
    co_await init;
    // The wait spans frames, in which the downloader can be destroyed, so the pointer from before
    // it must not be reused.
    if ((downloader = ModuleDownloader::Instance())) {
        downloader->UpdateDownloadingStatusIfNeeds();
        downloader->UpdateDownloadInfo();
        downloader->ShowFailureIfNeeds();
    }
}

void DownloadManagerUI::OnBackClick() {
    // With no back entry recorded for this screen, the way out is the Start scene.
    if (!SceneListManager::GetBackFor("DownloadManager"))
        SceneListManager::SceneTo("Start");
    else
        SceneListManager::GoBack();
}

void DownloadManagerUI::SetProgressText(const std::string& text) {
    if (Text* counter = progressText.Get()) counter->text = text;
}

void DownloadManagerUI::TurnOnNetWorkPanel() {
    OpenPanel(networkPanel.Get(), InterfaceSounds::kOpen);
}

void DownloadManagerUI::OpenPanel(GameObject* panel, const char* sound) {
    if (!panel) return;
    panel->SetActive(true);
    InterfaceSounds::Play(sound);
}

void DownloadManagerUI::ShowNoConnection() {
    ShowMessagePanel(noConnectionErrorPanel.Get(), "");
}

void DownloadManagerUI::ShowDownloadFailed(const std::string& message) {
    // The fallback still receives the failure's message; an empty one brings up the panel's own
    // text. If neither panel is set, nothing is shown and no sound plays.
    GameObject* panel = downloadFailedPanel ? downloadFailedPanel.Get() : noConnectionErrorPanel.Get();
    ShowMessagePanel(panel, message);
}
