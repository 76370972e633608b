#pragma once
// The module downloader: the one long-lived object that connects the asset bundle manager to the
// content server, downloads a whole category (its bundles and plain files) as one batch, removes a
// category's cached bundles, and keeps the stored "downloaded" flag of each category.
//
//   auto* downloader = ModuleDownloader::Instance();
//   co_await downloader->Init();                    // base address, manifest bundle, hash list, list
//   downloader->GetABManifest([](std::shared_ptr<ABManifest> list) { ... });
//   if (!downloader->isDownloading) downloader->Download("dinosaur");
//   ModuleDownloader::IsCategoryDownloaded("dinosaur");
//
// It lives on an object of the first scene ("Start") and survives scene changes; it must have run
// Init before any module scene or bundle asset loads, since only it sets the bundle base address.
// A module list that did not come from the server (the built-in "manifest") carries
// minialVersion "-1". Init and GetABManifest try the server again each time, whatever an earlier
// try recorded, so a start without the server does not hold for the rest of the run. Only one
// batch runs at a time: callers check isDownloading; Download does not.
//
// A batch succeeds when every listed bundle, each dependency it pulled in and each plain file
// arrived; the cache index and the files are then on disk before the flag is stored, so a flagged
// category always opens offline. A failed batch is told on the download manager screen (at once,
// or when it opens next): "{status}: {reason}" when the server refused, kDownloadFailedMessage
// otherwise.
//
// Stored preferences: one integer per category key, 1 downloaded, 0 (or missing) not downloaded.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/bundles/ABManifest.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"

class ModuleItem;
class TextAsset;
namespace AssetBundles {
class FileDownloadOperation;
}

class ModuleDownloader : public Singleton<ModuleDownloader> {
    GLOBE_COMPONENT(ModuleDownloader)
public:
    // The bundle holding the module list, and its text asset.
    inline static const std::string kModuleListBundle = "ab-manifest";
    inline static const std::string kModuleListAsset = "manifest";
    // The built-in fallback module list (a text resource).
    inline static const std::string kBuiltInModuleList = "manifest";
    // Bundles that stay loaded when a batch ends.
    inline static const std::vector<std::string> kKeepLoaded = {"common", "common-zimu", "fonts",
                                                                "ab-manifest"};

    // What a failed batch shows when no refusing status explains it.
    inline static const std::string kDownloadFailedMessage =
        "download failed, check the network and try again";

    using ManifestCallback = std::function<void(std::shared_ptr<ABManifest>)>;

    bool isDownloading = false;
    // The module list in use; null until one was loaded.
    std::shared_ptr<ABManifest> manifest;
    // The category of the running batch; empty when idle.
    std::string targetCategory;
    // The tile of that category on the open download manager screen; empty without one.
    Ref<ModuleItem> targetItem;
    // The message of a failed batch that no download manager screen has shown yet.
    std::string pendingFailure;

    void Start() override;

    // Sets the bundle base address, loads the platform manifest bundle, fetches the server's hash
    // list and (re)loads the module list, each step after the previous one. Failures are absorbed.
    Task Init();
    // Reloads the module list into `manifest` (the built-in list when the bundle cannot be had),
    // then calls `callback` (may be empty) with it. The task runs on this component.
    TaskHandle GetABManifest(ManifestCallback callback);
    // Init, then `callback` (may be empty) with the module list. The task runs on this component.
    TaskHandle Reconnect(ManifestCallback callback);

    // Starts the batch download of a listed category; an unlisted one does nothing.
    void Download(const std::string& category);
    // Deletes the cached bundles named after a listed category and clears its flag.
    void Remove(const std::string& category);
    // The stored flag exists and is greater than 0.
    static bool IsCategoryDownloaded(const std::string& category);

    // Writes "(downloaded/all)" into the open download manager screen's counter.
    void UpdateDownloadInfo();
    // Re-attaches a running batch to the tile of a newly opened download manager screen.
    void UpdateDownloadingStatusIfNeeds();
    // Shows pendingFailure on the open download manager screen, once.
    void ShowFailureIfNeeds();

    // Batch callbacks, registered with the asset bundle manager while a batch runs.
    void DownloadProgress(float progress, int speed);
    // The running batch's share of its bytes received, 0 to 1, never falling; it stays below 1
    // until the batch has finished. The manager's own progress counts transfers, not bytes.
    float BatchProgress() const { return m_batchProgress; }
    void DownloadCompleted();

    // Whether anything of targetCategory's batch failed (see BatchError).
    bool HasErrors() const;
    // The first failure of targetCategory's batch: a listed bundle, a dependency it pulled in, or
    // a plain file; "" when none failed.
    std::string BatchError() const;
    // "{status}: {reason}" found in an error text, else kDownloadFailedMessage.
    static std::string FailureMessage(const std::string& error);
    // targetItem = the first tile (among the loaded scenes) whose category is targetCategory.
    void CheckAndUpdateTargetItem();

    // The first entry whose category equals `category` ignoring case; null when none.
    const ABManifestCategoryItem* FindCategory(const std::string& category) const;
    // A name with a file extension is a plain file; without one it is a bundle.
    static bool IsPlainFile(const std::string& name);

protected:
    void OnAwake() override;

private:
    void OnModuleListLoaded(const std::shared_ptr<TextAsset>& asset, const ManifestCallback& callback);
    void RemoveBatchListeners();
    // Bytes of the batch received so far; see BatchProgress.
    double BatchBytesReceived() const;
    // The manager reports progress 1 as soon as every byte has arrived, which can be a frame
    // before the last transfer has ended and recorded its outcome; the batch is judged after that.
    bool BatchTransfersRunning() const;
    Task FinishWhenTransfersEnd();
    void FinishBatch();
    // Writes the cache index and syncs it and the batch's files to disk; false when the index
    // cannot be written.
    bool MakeBatchDurable() const;
    // The batch's listed bundles and the dependencies they pulled in, each once.
    std::vector<std::string> BatchBundles() const;
    void ShowFailure(const std::string& error);
    Task InitThen(ManifestCallback callback);

    // Bytes of the batch still to fetch when it started: missing or outdated bundles, plain files.
    int64_t m_batchBytes = 0;
    // The batch's bundles that had to be fetched, with their listed sizes.
    std::vector<std::pair<std::string, int64_t>> m_fetchedBundles;
    // Bundle bytes received, summed from the manager's bytes per second.
    double m_bundleBytes = 0;
    float m_lastProgressTime = 0;
    float m_batchProgress = 0;
    int m_progressListener = 0;
    int m_completeListener = 0;
    std::vector<std::shared_ptr<AssetBundles::FileDownloadOperation>> m_fileDownloads;
};
