/*
 * Shows which globe edition is stored, asks before changing it, and then either stores the new one
 * or passes it to the data downloader. Start reads the stored value, collects the list buttons and
 * binds the handlers. A tap on an edition remembers its name and opens the dialog; Ok then acts on
 * the remembered name. The opener's source and callbacks live in an engine service, not in the
 * component, so they can be set before the overlay is loaded. Handlers hold the component through
 * a Ref and check it, because the overlay may be gone when they run.
 */
#include "ar/SkuSelectionUI.h"

#include <utility>

#include "app/Constants.h"
#include "app/SceneListManager.h"
#include "ar/ARDataDownloaderUI.h"
#include "ar/ARDataManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"

// Members filled while the overlay runs (items, selectedSku, toBeSelectedSKU) are left out here.
GLOBE_REGISTER(SkuSelectionUI, [](auto& t) {
    t.Field("Close", &SkuSelectionUI::Close);
    t.Field("Ok", &SkuSelectionUI::Ok);
    t.Field("Cancel", &SkuSelectionUI::Cancel);
    t.Field("Back", &SkuSelectionUI::Back);
    t.Field("SelectEarthBtn", &SkuSelectionUI::SelectEarthBtn);
    t.Field("ConfirmDialog", &SkuSelectionUI::ConfirmDialog);
    t.Field("manualSelectionPanel", &SkuSelectionUI::manualSelectionPanel);
    t.Field("ItemContent", &SkuSelectionUI::ItemContent);
    t.Field("primaryButtons", &SkuSelectionUI::primaryButtons);
    t.Field("ConfirmText", &SkuSelectionUI::ConfirmText);
});

namespace {

// The statics of the overlay, one set per engine.
struct SkuSelectionUIState : EngineService {
    FromSource source = FromSource::None;
    // Stays set after it has run, unlike OnCompleted, which is taken out before its call.
    std::function<void()> OnClose;
    std::function<void()> OnCompleted;
};

SkuSelectionUIState& State() {
    return Engine::Current().Service<SkuSelectionUIState>();
}

// A null button or one without a "Selected" child is passed over.
void ShowMark(Button* button, bool on) {
    if (!button) return;
    if (Transform* mark = button->transform()->Find("Selected")) mark->gameObject()->SetActive(on);
}

void SetShown(const Ref<GameObject>& panel, bool on) {
    if (GameObject* go = panel.Get()) go->SetActive(on);
}

}  // namespace

FromSource& SkuSelectionUI::source() {
    return State().source;
}
std::function<void()>& SkuSelectionUI::OnClose() {
    return State().OnClose;
}
std::function<void()>& SkuSelectionUI::OnCompleted() {
    return State().OnCompleted;
}

void SkuSelectionUI::ShowAdditive() {
    SceneListManager::SceneToAdditive(Constants::SCENE_SKU_SELECTION);
}

// The scene is unloaded only when it is not the active one and the overlay is its sole root
// object. An overlay sharing its scene with other roots loses just its own object.
void SkuSelectionUI::DestoryUI() {
    SkuSelectionUI* ui = FindObjectOfType<SkuSelectionUI>(true);
    if (!ui) return;
    // Root and scene are fetched before Destroy because the unload check below needs both.
    GameObject* root = ui->gameObject();
    Scene* scene = root->scene();
    Object::Destroy(root);
    // The emptied overlay scene goes as well, so that the next ShowAdditive is the only one loaded.
    if (scene && scene != SceneManager::GetActiveScenePtr() && scene->GetRootGameObjects().size() == 1 &&
        scene->GetRootGameObjects().front() == root)
        SceneManager::UnloadSceneAsync(scene->name());
}

// A second call finds the slot empty and does nothing. The local copy also keeps the function
// alive while it runs, even if it assigns OnCompleted itself.
void SkuSelectionUI::RunOnCompletedOnce() {
    std::function<void()> completed = std::exchange(OnCompleted(), nullptr);
    if (completed) completed();
}

void SkuSelectionUI::Start() {
    selectedSku = PlayerPrefs::GetString(Constants::EARTHTYPE);

    for (const Ref<Button>& ref : primaryButtons) {
        Button* button = ref.Get();
        if (!button) continue;
        BindItem(button);
        ShowMark(button, false);
    }
    items.clear();
    // Passing true includes inactive buttons; the list panel is still hidden at this point.
    if (Transform* content = ItemContent.Get())
        for (Button* button : content->GetComponentsInChildren<Button>(true)) items.emplace_back(button);
    // Has to follow the filling of items, or the full list would get no mark.
    SetSelected(selectedSku);

    if (ButtonController* buttons = GetComponent<ButtonController>()) {
        Ref<SkuSelectionUI> self(this);
        // Buttons left unset in the layout are skipped. The pressed object handed to the listener
        // is ignored, since each handler belongs to one button.
        auto bind = [&](const Ref<Button>& button, void (SkuSelectionUI::*handler)()) {
            if (!button) return;
            buttons->RegisterListenEvent(button->gameObject(), [self, handler](GameObject*) {
                if (SkuSelectionUI* ui = self.Get()) (ui->*handler)();
            });
        };
        bind(Ok, &SkuSelectionUI::OnOkClick);
        bind(Cancel, &SkuSelectionUI::OnCancelClick);
        bind(Close, &SkuSelectionUI::OnCloseClick);
        bind(Back, &SkuSelectionUI::OnBackClick);
        bind(SelectEarthBtn, &SkuSelectionUI::OnSelectSkuClick);
    } else {
        Debuger::LogError(
            "[SkuSelectionUI] no ButtonController beside the overlay: its dialog buttons do nothing");
    }
    // Edition buttons listen through onClick, so they respond even without a ButtonController.
    for (const Ref<Button>& ref : items) BindItem(ref.Get());

    // The overlay arrives after the screen below has been laid out; a fresh start of the scaler
    // lays the overlay's canvas out again.
    if (CanvasScaler* scaler = GetComponent<CanvasScaler>()) {
        scaler->set_enabled(false);
        scaler->set_enabled(true);
    }
}

void SkuSelectionUI::BindItem(Button* button) {
    if (!button) return;
    Ref<SkuSelectionUI> self(this);
    // The name is copied at binding time, so the listener does not need the button later.
    std::string name = button->gameObject()->name;
    button->onClick.AddListener([self, name] {
        if (SkuSelectionUI* ui = self.Get()) ui->OnItemClick(name);
    });
}

// With "Globe32" the buttons named "DQY" get the mark, while selectedSku keeps "Globe32". A value
// that matches no button name clears the marks everywhere.
void SkuSelectionUI::SetSelected(const std::string& sku) {
    const std::string code = ARDataManager::TryFixName(sku);
    for (const auto* list : {&items, &primaryButtons})
        for (const Ref<Button>& ref : *list)
            if (Button* button = ref.Get()) ShowMark(button, button->gameObject()->name == code);
    selectedSku = sku;
}

// Tapping the edition already chosen opens no dialog, also when it is stored under a dataset name.
// For another edition the name is just remembered; storing waits for Ok.
void SkuSelectionUI::OnItemClick(const std::string& name) {
    if (name == ARDataManager::TryFixName(selectedSku)) return;
    toBeSelectedSKU = name;
    if (Text* question = ConfirmText.Get())
        question->text = "确定选择「" + ARDataManager::GetSkuName(name) + "」吗？";
    SetShown(ConfirmDialog, true);
}

void SkuSelectionUI::OnSelectSkuClick() {
    SetShown(manualSelectionPanel, true);
}

void SkuSelectionUI::OnBackClick() {
    SetShown(manualSelectionPanel, false);
}

void SkuSelectionUI::OnCloseClick() {
    // A copy: the callback usually destroys this overlay.
    if (std::function<void()> close = OnClose()) close();
}

void SkuSelectionUI::OnCancelClick() {
    SetShown(ConfirmDialog, false);
    OnCompleted() = nullptr;
}

void SkuSelectionUI::OnOkClick() {
    SetShown(ConfirmDialog, false);
    // A local copy, because the completion may destroy this overlay and the downloader's callback
    // may run much later.
    const std::string sku = toBeSelectedSKU;
    if (sku.empty()) return;
    if (ARDataManager::IsBuiltInSKU(sku) || ARDataManager::IsSkuDataExists(sku)) {
        SetSelected(sku);
        // Stored before the completion runs, so that a callback reading the preference sees the
        // new edition.
        PlayerPrefs::SetString(Constants::EARTHTYPE, sku);
        // Comes last, as the callback may destroy the overlay; no member is touched after it.
        RunOnCompletedOnce();
        return;
    }
    // The tracking data overlay stores the edition once its data has arrived; this overlay only
    // follows with its marks. For the first choice the app has moved on by then, so the marks may
    // be gone while the opener still wants to hear of the completion.
    Ref<SkuSelectionUI> self(this);
    ARDataDownloaderUI::ShowARDataDownloaderIfNeeds(
        source(), sku,
        [self, sku] {
            // The marks need a living overlay, but RunOnCompletedOnce is static and works without
            // one.
            if (SkuSelectionUI* ui = self.Get()) ui->SetSelected(sku);
            RunOnCompletedOnce();
        },
        false);
}
