#pragma once
// The download manager screen: a tile per module, the counter of downloaded categories and the
// panels the tiles open. Sits on the screen's canvas beside its ButtonController.
// A failed download is told on downloadFailedPanel, or, in a layout without one, on the
// no-connection panel with the failure's text in place of its own.
// The back key closes the topmost open panel before it leaves the screen. The first visit with a
// downloaded module shows, once, the hint that a long press deletes one.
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
    Ref<GameObject> longPressHint;  // optional; a tap anywhere on it closes it

    // Stored once the long-press hint has shown.
    inline static const std::string LONG_PRESS_HINT_KEY = "LONG_PRESS_HINT_SHOWN";

    void Start() override;

    void OnBackClick();
    void SetProgressText(const std::string& text);
    void TurnOnNetWorkPanel();
    // The no-connection panel with its own message.
    void ShowNoConnection();
    // Tells that a download failed, with `message`.
    void ShowDownloadFailed(const std::string& message);
    // Shows `panel` with an interface sound (InterfaceSounds): kOpen for an offer or a question,
    // kError for a refusal.
    static void OpenPanel(GameObject* panel, const char* sound);
    // Closes the topmost open panel as its own way out does; false when none is open.
    bool CloseTopPanel();
    // Shows the long-press hint unless it has shown before or no module can be deleted yet.
    void ShowLongPressHintIfNeeds();

private:
    Task Init();
};
