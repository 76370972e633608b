#include "content/screens/DownloadManagerUI.h"

#include "app/SceneListManager.h"
#include "content/downloads/ModuleDownloader.h"
#include "content/screens/DeleteModuleUI.h"
#include "content/screens/DownloadPanelUI.h"
#include "content/screens/ErrorPanel.h"
#include "content/screens/HasNewPanelUI.h"
#include "framework/ButtonController.h"
#include "platform/core/GameObject.h"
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
});

namespace {
// A panel with ErrorPanel shows `text` (its own message for ""); another is just shown.
void ShowMessagePanel(GameObject* panel, const std::string& text) {
    if (!panel) return;
    if (auto* messagePanel = panel->GetComponent<ErrorPanel>())
        messagePanel->Show(text);
    else
        panel->SetActive(true);
}
}  // namespace

void DownloadManagerUI::Start() {
    buttonController = GetComponent<ButtonController>();
    if (ButtonController* buttons = buttonController.Get()) {
        Ref<DownloadManagerUI> self(this);
        buttons->RegisterListenEvent("Back", [self](GameObject*) {
            if (DownloadManagerUI* screen = self.Get()) screen->OnBackClick();
        });
    }
    StartTask(Init());
}

Task DownloadManagerUI::Init() {
    // Reconnecting each time the screen opens gives a list that came from the built-in fallback
    // another chance at the server.
    ModuleDownloader* downloader = ModuleDownloader::Instance();
    if (!downloader) co_return;
    // Run on the downloader, so that leaving the screen does not cut the connection short.
    TaskHandle init = downloader->StartTask(downloader->Init());
    co_await init;
    if ((downloader = ModuleDownloader::Instance())) {
        downloader->UpdateDownloadingStatusIfNeeds();
        downloader->UpdateDownloadInfo();
        downloader->ShowFailureIfNeeds();
    }
}

void DownloadManagerUI::OnBackClick() {
    if (!SceneListManager::GetBackFor("DownloadManager"))
        SceneListManager::SceneTo("Start");
    else
        SceneListManager::GoBack();
}

void DownloadManagerUI::SetProgressText(const std::string& text) {
    if (Text* counter = progressText.Get()) counter->text = text;
}

void DownloadManagerUI::TurnOnNetWorkPanel() {
    if (GameObject* panel = networkPanel.Get()) panel->SetActive(true);
}

void DownloadManagerUI::ShowNoConnection() {
    ShowMessagePanel(noConnectionErrorPanel.Get(), "");
}

void DownloadManagerUI::ShowDownloadFailed(const std::string& message) {
    GameObject* panel = downloadFailedPanel ? downloadFailedPanel.Get() : noConnectionErrorPanel.Get();
    ShowMessagePanel(panel, message);
}
