/*
 * Binds the offer's two buttons and fills in its picture, title and size. The download handler
 * reads OnDownloadClick at the moment of the click, so the callback may be set or replaced after
 * Start has run.
 */
#include "content/screens/DownloadPanelUI.h"

#include "content/Utilities.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(DownloadPanelUI, [](auto& t) {
    t.Field("module", &DownloadPanelUI::module);
    t.Field("moduleTitle", &DownloadPanelUI::moduleTitle);
    t.Field("sizeText", &DownloadPanelUI::sizeText);
    t.Field("downloadButton", &DownloadPanelUI::downloadButton);
    t.Field("closeButton", &DownloadPanelUI::closeButton);
});

void DownloadPanelUI::Start() {
    auto* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[DownloadPanelUI] no ButtonController above the panel; its buttons do nothing");
        return;
    }
    Ref<DownloadPanelUI> self(this);
    // The panel stays open: the tile's callback hides it once the download has started.
    buttons->RegisterListenEvent(downloadButton.Get(), [self](GameObject*) {
        if (DownloadPanelUI* panel = self.Get(); panel && panel->OnDownloadClick) {
            // Run through a copy: the callback may set OnDownloadClick to null, which would
            // otherwise destroy the function while it is still executing.
            auto callback = panel->OnDownloadClick;
            callback();
        }
    });
    buttons->RegisterListenEvent(closeButton.Get(), [self](GameObject*) {
        if (DownloadPanelUI* panel = self.Get()) panel->gameObject()->SetActive(false);
    });
}

void DownloadPanelUI::Config(std::shared_ptr<Sprite> sprite, const std::string& text, int64_t size) {
    // Each reference is tested separately, so a layout that lacks one of them still gets the
    // others filled.
    if (Image* image = module.Get()) image->set_overrideSprite(std::move(sprite));
    if (Text* title = moduleTitle.Get()) title->text = text;
    if (Text* sizeLabel = sizeText.Get()) sizeLabel->text = Utilities::GetSizeDescription(size);
}
