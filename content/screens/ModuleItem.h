#pragma once
// One module tile of the download manager screen: picture (open button), download icon, progress
// mark, progress bar with its percentage, "downloaded" mark, "failed" mark and "new" badge. The
// module downloader drives its looks during a batch.
//
//   item->SetStateDownloading();  item->UpdateProgress(0.4f, speed);  item->SetDownloaded(true);
//   item->SetFailed(true);        // the batch failed; cleared by the next SetStateDownloading
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class ButtonController;
class DownloadManagerUI;
class Image;
class Text;
struct ABManifestCategoryItem;

class ModuleItem : public Component {
    GLOBE_COMPONENT(ModuleItem)
public:
    // Layout settings.
    std::string assetBundleName;  // the module's scene bundle ("<category>-scene")
    std::string assetName;        // the module's scene
    std::string category;         // the category key
    bool isNative = false;        // built in: always downloaded, opens by scene name

    // Found at start.
    Ref<GameObject> processMark;     // "Icon/ProgressMark": fill shows what is still to download
    Ref<GameObject> downloadIcon;    // "Icon/DownloadIcon"
    Ref<GameObject> iconBtn;         // "Icon"
    Ref<GameObject> downloadedIcon;  // "Downloaded"
    Ref<GameObject> hasNewIcon;      // "new"
    Ref<GameObject> progressBar;     // "Icon/ProgressBar": shown only while downloading
    Ref<Image> progressFill;         // "Icon/ProgressBar/Track/Fill": the share received
    Ref<Text> progressPercent;       // "Icon/ProgressBar/Percent": "37%"
    Ref<GameObject> failedIcon;      // "Failed"
    Ref<ButtonController> buttonController;
    Ref<DownloadManagerUI> downloadManagerUI;

    bool isDownloading = false;
    // What the tile shows: downloaded (its mark or the "new" badge) or not.
    bool isDownloaded = false;
    bool isLongPressed = false;

    void Start() override;

    void SetDownloaded(bool downloaded);
    void SetStateDownloading();
    void UpdateProgress(float progress, float speed = 0);
    void SetFailed(bool failed);
    // "37%": whole percents, rounded down, so 100% shows only once everything has arrived.
    static std::string PercentText(float progress);
    void CheckHasNew();

    bool ModuleHasNewVersion() const;
    bool IfNeedsForceUpdate() const;
    // Bytes still to fetch for the entry: bundles missing or outdated in the cache, and plain files.
    static int64_t GetSizeOfNeedDownloadAssetBundles(const ABManifestCategoryItem* entry);

    // Handlers.
    void OnDownloadClick();
    void OnIconClick();
    void OnLongPress();

    // Steps.
    void LoadDownloadPanel();
    void HandleDownload();
    void HandleNoNetwork();
    void HandleNetworkTypeNotMatchWIFI();
    void ShowOnlyOneError();
    void OpenForceUpdateUI();

private:
    void OpenModule();
    // The bar's fill and percentage.
    void ShowShare(float progress);
};
