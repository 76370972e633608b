/*
 * Carries one module tile from a tap to an opened scene or a started download. The download icon
 * leads through LoadDownloadPanel's connection checks, a network question if the network state is
 * 1, and HandleDownload's offer, whose button starts the downloader. A tap on the picture opens
 * the module, or first asks about an update that joins the same path. The panels belong to the
 * screen, so a tile stores its own callbacks in them when it needs one. Those callbacks run later
 * and look the tile up again before touching it.
 */
#include "content/screens/ModuleItem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/Constants.h"
#include "app/SceneListManager.h"
#include "content/Utilities.h"
#include "content/bundles/ABManifest.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/config/CategoryType.h"
#include "content/downloads/ModuleDownloader.h"
#include "content/screens/DeleteModuleUI.h"
#include "content/screens/DownloadManagerUI.h"
#include "content/screens/DownloadPanelUI.h"
#include "content/screens/HasNewPanelUI.h"
#include "content/screens/NetworkPanelUI.h"
#include "framework/ButtonController.h"
#include "framework/ButtonLongPress.h"
#include "framework/Debuger.h"
#include "framework/InterfaceSounds.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ModuleItem, [](auto& t) {
    t.Field("assetBundleName", &ModuleItem::assetBundleName);
    t.Field("assetName", &ModuleItem::assetName);
    t.Field("category", &ModuleItem::category);
    t.Field("isNative", &ModuleItem::isNative);
});

using AssetBundles::AssetBundleManager;

namespace {
// A string shorter than the prefix compares as unequal, so no length check is needed.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The module list in use; null before the downloader has loaded one.
const ABManifest* CurrentManifest() {
    ModuleDownloader* downloader = ModuleDownloader::Instance();
    // The raw pointer does not own the list: use it right away and fetch it again in a later
    // callback, since a reconnect may have come between.
    return downloader ? downloader->manifest.get() : nullptr;
}

// The result points into the manifest's own categories and is valid only as long as they are. When
// two entries match, the first one wins.
const ABManifestCategoryItem* FindEntry(const ABManifest* manifest, const std::string& category) {
    if (!manifest) return nullptr;
    for (const auto& entry : manifest->categories)
        if (EqualsIgnoreCase(entry.category, category)) return &entry;
    return nullptr;
}

// "1.7.1" -> 171; text that is no number after the dots are gone counts as 0.
long long VersionNumber(const std::string& version) {
    std::string digits;
    for (char c : version)
        if (c != '.') digits += c;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return 0;
    // Eighteen digits always fit a long long, so stoll cannot throw for a longer text.
    return std::stoll(digits.substr(0, 18));
}

void SetShown(const Ref<GameObject>& go, bool shown) {
    if (GameObject* o = go.Get()) o->SetActive(shown);
}

GameObject* Child(GameObject* root, const std::string& path) {
    Transform* t = root->transform()->Find(path);
    // A path the layout lacks gives null, which SetShown and the other users of these references
    // skip.
    return t ? t->gameObject() : nullptr;
}
}  // namespace

void ModuleItem::Start() {
    downloadManagerUI = GetComponentInParent<DownloadManagerUI>();
    buttonController = GetComponentInParent<ButtonController>();
    processMark = Child(gameObject(), "Icon/ProgressMark");
    downloadIcon = Child(gameObject(), "Icon/DownloadIcon");
    iconBtn = Child(gameObject(), "Icon");
    downloadedIcon = Child(gameObject(), "Downloaded");
    hasNewIcon = Child(gameObject(), "new");
    progressBar = Child(gameObject(), "Icon/ProgressBar");
    if (GameObject* fill = Child(gameObject(), "Icon/ProgressBar/Track/Fill"))
        progressFill = fill->GetComponent<Image>();
    if (GameObject* percent = Child(gameObject(), "Icon/ProgressBar/Percent"))
        progressPercent = percent->GetComponent<Text>();
    failedIcon = Child(gameObject(), "Failed");
    if (GameObject* icon = iconBtn.Get())
        if (auto* longPress = icon->GetComponent<ButtonLongPress>()) {
            Ref<ModuleItem> self(this);
            longPress->onLongPress.AddListener([self] {
                if (ModuleItem* item = self.Get()) item->OnLongPress();
            });
        }

    // Must follow the lookups above, because SetDownloaded works on the references they fill. A
    // native tile counts as downloaded without asking the downloader.
    SetDownloaded(isNative || ModuleDownloader::IsCategoryDownloaded(category));
    if (ButtonController* buttons = buttonController.Get()) {
        Ref<ModuleItem> self(this);
        buttons->RegisterListenEvent(downloadIcon.Get(), [self](GameObject*) {
            if (ModuleItem* item = self.Get()) item->OnDownloadClick();
        });
    }
    // Comes after SetDownloaded, which may show the downloaded mark; this call swaps that mark for
    // the badge when an update exists.
    CheckHasNew();
}

void ModuleItem::SetDownloaded(bool downloaded) {
    // Cleared for either outcome, so this call also ends the downloading state. The failed mark
    // and the badge are not touched here; SetFailed and CheckHasNew manage them.
    isDownloading = false;
    isDownloaded = downloaded;
    SetShown(progressBar, false);
    SetShown(processMark, !downloaded);
    SetShown(downloadIcon, !downloaded);
    SetShown(downloadedIcon, downloaded);
    if (!downloaded) return;
    // Binding again keeps the one handler the button already has.
    if (ButtonController* buttons = buttonController.Get()) {
        Ref<ModuleItem> self(this);
        buttons->RegisterListenEvent(iconBtn.Get(), [self](GameObject*) {
            if (ModuleItem* item = self.Get()) item->OnIconClick();
        });
    }
}

void ModuleItem::SetStateDownloading() {
    SetShown(downloadIcon, false);
    SetFailed(false);
    // UpdateProgress reads this flag to decide whether a report may show the bar.
    isDownloading = true;
    SetShown(progressBar, true);
    // A new try starts from nothing, not from where the last one stopped.
    ShowShare(0);
}

void ModuleItem::UpdateProgress(float progress, float /*speed*/) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (GameObject* mark = processMark.Get()) {
        mark->SetActive(true);
        // The mark shrinks while the bar grows: a progress of 0.25 gives the mark 0.75, the bar
        // 0.25 and the text "25%".
        if (auto* image = mark->GetComponent<Image>()) image->set_fillAmount(1 - progress);
    }
    // A batch re-attached to a new screen's tile shows its bar from the next report on.
    if (isDownloading) SetShown(progressBar, true);
    ShowShare(progress);
}

void ModuleItem::ShowShare(float progress) {
    if (Image* fill = progressFill.Get()) fill->set_fillAmount(progress);
    if (Text* percent = progressPercent.Get()) percent->text = PercentText(progress);
}

std::string ModuleItem::PercentText(float progress) {
    // Clamped here as well because this is a public static function that can be called without
    // UpdateProgress. For example, 0.996 becomes 99.6 and then "99%".
    int percent = static_cast<int>(std::floor(std::clamp(progress, 0.0f, 1.0f) * 100.0f));
    return std::to_string(percent) + "%";
}

void ModuleItem::SetFailed(bool failed) {
    SetShown(failedIcon, failed);
    // The "downloaded" mark and the "new" badge sit where the failed mark does: a failed update of
    // a downloaded module shows the failure until the next try.
    if (!failed) return;
    // Clearing the failure later does not bring these two back; SetDownloaded and CheckHasNew
    // decide that.
    SetShown(downloadedIcon, false);
    SetShown(hasNewIcon, false);
}

void ModuleItem::CheckHasNew() {
    if (!hasNewIcon) return;
    if (isNative || !ModuleDownloader::IsCategoryDownloaded(category)) {
        SetShown(hasNewIcon, false);
        return;
    }
    // Without a module list there is nothing to compare against: the layout's look stays.
    if (!CurrentManifest()) return;
    bool hasNew = ModuleHasNewVersion();
    SetShown(hasNewIcon, hasNew);
    // The badge and the downloaded mark exclude each other, though isDownloaded stays true under
    // either.
    SetShown(downloadedIcon, !hasNew);
}

bool ModuleItem::ModuleHasNewVersion() const {
    if (assetBundleName.empty()) return false;
    const ABManifestCategoryItem* entry = FindEntry(CurrentManifest(), category);
    // A category the list does not know counts as up to date, so its picture opens the module
    // without a question.
    if (!entry) return false;
    // Updates of the shared bundles never raise the badge.
    for (const auto& item : entry->items)
        if (!StartsWith(item.name, "fonts") && !StartsWith(item.name, "common") &&
            AssetBundleManager::HasNewVersion(item.name))
            return true;
    return false;
}

bool ModuleItem::IfNeedsForceUpdate() const {
    const ABManifest* manifest = CurrentManifest();
    if (!manifest || manifest->minialVersion.empty()) return false;
    // Only a higher minimum forces an update: "1.7.2" against "1.7.1" compares 172 with 171 and
    // does, while equal versions do not.
    return VersionNumber(manifest->minialVersion) > VersionNumber(Constants::APP_VERSION);
}

int64_t ModuleItem::GetSizeOfNeedDownloadAssetBundles(const ABManifestCategoryItem* entry) {
    if (!entry) return 0;
    int64_t size = 0;
    // An outdated bundle counts with its full size. With one of 3 MB missing, one of 2 MB outdated
    // and one of 5 MB current, the sum is 5 MB. Shared font and common bundles count here,
    // although ModuleHasNewVersion ignores them.
    for (const auto& item : entry->items)
        if (!AssetBundleManager::IsAssetBundleLocalDownloaded(item.name) ||
            AssetBundleManager::HasNewVersion(item.name))
            size += item.size;
    return size;
}

void ModuleItem::OnDownloadClick() {
    ModuleDownloader* downloader = ModuleDownloader::Instance();
    // The downloader's flag covers a batch started from another tile; the tile's own flag is
    // tested afterwards.
    if (downloader && downloader->isDownloading) {
        ShowOnlyOneError();
        return;
    }
    if (!isDownloading) LoadDownloadPanel();
}

void ModuleItem::LoadDownloadPanel() {
    if (!Utilities::CheckNetWork()) {
        HandleNoNetwork();
        return;
    }
    Ref<ModuleItem> self(this);
    // The rest of the path, shared by the direct route and the reconnect below. It holds a Ref
    // because the reconnect may answer after the tile is gone, and it reads the network state only
    // when it runs.
    auto next = [self] {
        ModuleItem* item = self.Get();
        if (!item) return;
        if (Utilities::GetNetWorkState() == 1)
            item->HandleNetworkTypeNotMatchWIFI();
        else
            item->HandleDownload();
    };
    const ABManifest* manifest = CurrentManifest();
    ModuleDownloader* downloader = ModuleDownloader::Instance();
    // Without a list or a downloader the tap ends here with no panel.
    if (!manifest || !downloader) return;
    bool platformManifestMissing = !AssetBundleManager::GetManifestLoadError().empty();
    if (manifest->minialVersion != Constants::VERSION_INVALID && !platformManifestMissing) {
        next();
        return;
    }
    // The list or the platform manifest did not come from the server: connect once more (manifest
    // bundle, hash list, list) before refusing, since the server may be back.
    downloader->Reconnect([self, next](std::shared_ptr<ABManifest> reloaded) {
        ModuleItem* item = self.Get();
        if (!item) return;
        if (!reloaded || reloaded->minialVersion == Constants::VERSION_INVALID)
            item->HandleNoNetwork();
        else
            next();
    });
}

void ModuleItem::HandleNetworkTypeNotMatchWIFI() {
    DownloadManagerUI* screen = downloadManagerUI.Get();
    if (!screen) return;
    screen->TurnOnNetWorkPanel();
    GameObject* panelObject = screen->networkPanel.Get();
    auto* panel = panelObject ? panelObject->GetComponent<NetworkPanelUI>() : nullptr;
    if (!panel) return;
    Ref<ModuleItem> self(this);
    // Replaces the callback of whichever tile asked before, so the answer goes to this one.
    panel->onDownloadClick = [self] {
        if (ModuleItem* item = self.Get()) item->HandleDownload();
    };
}

void ModuleItem::HandleDownload() {
    // Tested here because the direct route and the network question both end in this method, and
    // by then a reconnect may have brought a new list.
    if (IfNeedsForceUpdate()) {
        OpenForceUpdateUI();
        return;
    }
    DownloadManagerUI* screen = downloadManagerUI.Get();
    if (category.empty() || !screen) return;
    DownloadPanelUI* panel = screen->downloadPanel.Get();
    if (!panel) return;
    const ABManifestCategoryItem* entry = FindEntry(CurrentManifest(), category);
    if (!entry) return;

    std::shared_ptr<Sprite> picture;
    // The offer borrows the progress mark's sprite; without a mark or image, Config receives a
    // null picture.
    if (GameObject* mark = processMark.Get())
        if (auto* image = mark->GetComponent<Image>()) picture = image->sprite;
    panel->Config(picture, CategoryType::ToChinese(category), GetSizeOfNeedDownloadAssetBundles(entry));
    DownloadManagerUI::OpenPanel(panel->gameObject(), InterfaceSounds::kOpen);

    Ref<ModuleItem> self(this);
    Ref<DownloadPanelUI> panelRef(panel);
    panel->OnDownloadClick = [self, panelRef] {
        ModuleItem* item = self.Get();
        DownloadPanelUI* offer = panelRef.Get();
        if (!item || !offer) return;
        // A local copy keeps the key valid even if the tile goes away during Download.
        std::string category = item->category;
        if (ModuleDownloader* downloader = ModuleDownloader::Instance()) downloader->Download(category);
        // Dropped so that another click cannot start the same download again. This is possible
        // from inside the callback because the panel runs a copy of it.
        offer->OnDownloadClick = nullptr;
        offer->gameObject()->SetActive(false);
        // Looked up again, since the calls above may have removed the tile.
        if ((item = self.Get())) SetShown(item->hasNewIcon, false);
    };
}

void ModuleItem::HandleNoNetwork() {
    if (DownloadManagerUI* screen = downloadManagerUI.Get()) screen->ShowNoConnection();
}

void ModuleItem::ShowOnlyOneError() {
    if (DownloadManagerUI* screen = downloadManagerUI.Get())
        DownloadManagerUI::OpenPanel(screen->onlyOneErrorPanel.Get(), InterfaceSounds::kError);
}

void ModuleItem::OpenForceUpdateUI() {
    if (DownloadManagerUI* screen = downloadManagerUI.Get())
        DownloadManagerUI::OpenPanel(screen->forceUpdateUI.Get(), InterfaceSounds::kError);
}

void ModuleItem::OpenModule() {
    if (isNative)
        SceneListManager::SceneTo(assetName);
    else
        SceneListManager::SceneTo(assetBundleName, assetName);
}

void ModuleItem::OnIconClick() {
    // The release that ends a long press is no tap on the picture.
    if (isLongPressed) {
        // Used up by a single release, so the next tap works normally.
        isLongPressed = false;
        return;
    }
    if (isDownloading) return;
    if (!ModuleHasNewVersion()) {
        OpenModule();
        return;
    }
    DownloadManagerUI* screen = downloadManagerUI.Get();
    HasNewPanelUI* panel = screen ? screen->hasNewPanel.Get() : nullptr;
    if (!panel) return;
    Ref<ModuleItem> self(this);
    // An accepted update enters at LoadDownloadPanel and so passes the same connection and version
    // checks as a first download.
    panel->OnDownloadClickCallback = [self] {
        if (ModuleItem* item = self.Get()) item->LoadDownloadPanel();
    };
    panel->OnNextTimeClickCallback = [self] {
        if (ModuleItem* item = self.Get()) item->OpenModule();
    };
    DownloadManagerUI::OpenPanel(panel->gameObject(), InterfaceSounds::kOpen);
}

void ModuleItem::OnLongPress() {
    // Tested before the flag is set; otherwise a long press during a download would swallow a
    // later tap.
    if (isDownloading) return;
    isLongPressed = true;
    DownloadManagerUI* screen = downloadManagerUI.Get();
    DeleteModuleUI* panel = screen ? screen->deleteModulePanelUI.Get() : nullptr;
    if (!panel) return;
    Ref<ModuleItem> self(this);
    panel->OnDelete = [self] {
        ModuleItem* item = self.Get();
        if (!item) return;
        std::string category = item->category;
        if (ModuleDownloader* downloader = ModuleDownloader::Instance()) downloader->Remove(category);
        if (!(item = self.Get())) return;
        item->SetDownloaded(false);
        // Refills the mark completely (1 - 0). SetDownloaded has to come first: it clears
        // isDownloading, so this call leaves the bar hidden.
        item->UpdateProgress(0);
        item->isLongPressed = false;
        // The counter counts what the tiles show, so it follows the tile, not the flag.
        if (ModuleDownloader* downloader = ModuleDownloader::Instance()) downloader->UpdateDownloadInfo();
    };
    panel->OnCancel = [self] {
        // Cancelling must clear the flag as deleting does, or the next tap on the picture could be
        // ignored.
        if (ModuleItem* item = self.Get()) item->isLongPressed = false;
    };
    DownloadManagerUI::OpenPanel(panel->gameObject(), InterfaceSounds::kOpen);
}
