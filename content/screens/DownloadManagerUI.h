#pragma once
// The download manager screen: a tile per module, the counter of downloaded categories and the
// panels the tiles open. Sits on the screen's canvas beside its ButtonController.
// A failed download is told on downloadFailedPanel, or, in a layout without one, on the
// no-connection panel with the failure's text in place of its own.
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class ButtonController;
class DownloadPanelUI;
class HasNewPanelUI;
class DeleteModuleUI;
class Text;

class DownloadManagerUI : public Component {
    GLOBE_COMPONENT(DownloadManagerUI)
public:
    Ref<ButtonController> buttonController;  // the one on this object, taken at start

    // Layout settings.
    Ref<GameObject> networkPanel;  // carries NetworkPanelUI
    Ref<DownloadPanelUI> downloadPanel;
    Ref<HasNewPanelUI> hasNewPanel;
    Ref<GameObject> noConnectionErrorPanel;
    Ref<GameObject> onlyOneErrorPanel;
    Ref<GameObject> downloadFailedPanel;  // carries ErrorPanel; optional
    Ref<GameObject> forceUpdateUI;
    Ref<DeleteModuleUI> deleteModulePanelUI;
    Ref<Text> progressText;

    void Start() override;

    void OnBackClick();
    void SetProgressText(const std::string& text);
    void TurnOnNetWorkPanel();
    // The no-connection panel with its own message.
    void ShowNoConnection();
    // Tells that a download failed, with `message`.
    void ShowDownloadFailed(const std::string& message);

private:
    Task Init();
};
