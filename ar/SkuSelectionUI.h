#pragma once
// The overlay scene "SkuSelection": the user picks the edition of the printed globe they own.
//
//   SkuSelectionUI::source() = FromSource::Main;
//   SkuSelectionUI::OnClose() = [] { RefreshEdition(); SkuSelectionUI::DestoryUI(); };
//   SkuSelectionUI::ShowAdditive();
//
// Every edition button is named with its edition code and has a child "Selected", the mark of the
// chosen edition. The stored edition may still be a dataset name of an older version, so every
// comparison with a button name goes through ARDataManager::TryFixName.
#include <functional>
#include <string>
#include <vector>

#include "ar/FromSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Button;
class Text;

class SkuSelectionUI : public Component {
    GLOBE_COMPONENT(SkuSelectionUI)
public:
    // Set by the opener before ShowAdditive (kept per engine).
    static FromSource& source();
    static std::function<void()>& OnClose();
    static std::function<void()>& OnCompleted();

    // Loads "SkuSelection" on top of the current scene.
    static void ShowAdditive();
    // Destroys the overlay's object; nothing when there is none.
    static void DestoryUI();

    // Layout settings.
    Ref<Button> Close;
    Ref<Button> Ok;
    Ref<Button> Cancel;
    Ref<Button> Back;
    Ref<Button> SelectEarthBtn;
    Ref<GameObject> ConfirmDialog;
    Ref<GameObject> manualSelectionPanel;
    Ref<Transform> ItemContent;
    std::vector<Ref<Button>> primaryButtons;
    Ref<Text> ConfirmText;  // optional: the dialog's question, naming the edition

    // Every button under ItemContent, found on the first frame.
    std::vector<Ref<Button>> items;
    std::string selectedSku;
    std::string toBeSelectedSKU;

    // Shows "Selected" on the buttons named TryFixName(sku), hides it on all others.
    void SetSelected(const std::string& sku);

    void OnItemClick(const std::string& name);
    void OnPrimaryButtonClick(const std::string& name) { OnItemClick(name); }
    void OnOkClick();
    void OnCancelClick();
    void OnCloseClick();
    void OnBackClick();
    void OnSelectSkuClick();

    void Start() override;

private:
    void BindItem(Button* button);
    // Runs OnCompleted and clears it first, so that the callback may set a new one.
    static void RunOnCompletedOnce();
};
