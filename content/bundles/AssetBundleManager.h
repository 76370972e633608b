#pragma once
// The asset bundle manager: every other part of the app gets at module content through these
// static calls. It turns bundle names into download addresses, loads a bundle with its
// dependencies (from the cache or the content server, through WWWAB), counts the users of each
// loaded bundle, and steps every pending load once a frame on its "AssetBundleManager" object.
//
//   AssetBundleManager::SetSourceAssetBundleURL(Constants::ASSETBUNDLE_URL());
//   co_await AssetBundleManager::Initialize();                 // the platform manifest bundle
//   auto op = AssetBundleManager::LoadAssetAsync("dinosaur-data", "ConfigDinosaurSet", AssetKind::Text);
//   co_await op;
//   if (auto text = op->GetAsset<TextAsset>()) ...             // nothing when the bundle failed
//
// Batches: ResetProgress(), start the loads, listen on onProgress(progress, bytes per second) and
// onComplete(); the step calls onComplete once when every operation of the batch has finished.
// Failures are kept per bundle (GetLastErrors) until the next ResetProgress().
//
// The state is per engine (AssetBundleManagerState), so each test starts empty.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/LogMode.h"
#include "content/bundles/AssetBundleLoadAssetOperation.h"
#include "content/bundles/AssetBundleLoadOperation.h"
#include "content/bundles/LoadedAssetBundle.h"
#include "platform/bundle/Hash128.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/UIEvent.h"

class AssetBundleManifest;
struct ABHashManifest;

namespace AssetBundles {

class AssetBundleLoadManifestOperation;
class FileDownloadOperation;

// Asked for a bundle's address prefix; nothing lets the next one (or the base address) answer.
using OverrideBaseDownloadingURLDelegate =
    std::function<std::optional<std::string>(const std::string& bundleName)>;

struct AssetBundleManagerState : EngineService {
    LogMode m_LogMode = LogMode::All;
    std::string m_BaseDownloadingURL;
    std::vector<std::string> m_ActiveVariants;
    std::shared_ptr<AssetBundleManifest> m_AssetBundleManifest;
    std::map<std::string, std::shared_ptr<LoadedAssetBundle>> m_LoadedAssetBundles;
    std::map<std::string, std::string> m_DownloadingErrors;
    std::vector<std::string> m_DownloadingBundles;
    std::vector<AssetBundleLoadOperationPtr> m_InProgressOperations;
    std::map<std::string, std::vector<std::string>> m_Dependencies;
    std::shared_ptr<ABHashManifest> hashMainfest;
    // Why the last Initialize ended without a manifest object; "" once one is loaded.
    std::string m_ManifestLoadError;
    std::vector<OverrideBaseDownloadingURLDelegate> overrideBaseDownloadingURL;
    UIEvent<float, int> onProgress;
    UIEvent<> onComplete;
    bool progressOver = false;
    int downloadingFinishedCount = 0;
};

class AssetBundleManager : public Component {
    GLOBE_COMPONENT(AssetBundleManager)
public:
    // [Setup]
    static LogMode logMode();
    static void set_logMode(LogMode mode);
    static const std::string& BaseDownloadingURL();
    static void set_BaseDownloadingURL(std::string url);
    static const std::vector<std::string>& ActiveVariants();
    static void set_ActiveVariants(std::vector<std::string> variants);
    // The manifest object of the platform manifest bundle; null until it has loaded.
    static std::shared_ptr<AssetBundleManifest> AssetBundleManifestObject();
    static void set_AssetBundleManifestObject(std::shared_ptr<AssetBundleManifest> manifest);
    // Why the platform manifest bundle gave no manifest object ("Failed downloading bundle Android
    // from ...: 500: Internal Error", a damaged or unreadable manifest); "" while it is loading and
    // once it has loaded. Kept across ResetProgress, for the download screen to show.
    static const std::string& GetManifestLoadError();
    static void set_ManifestLoadError(std::string error);

    // Bundles come from absolutePath + "/" + platform name + "/" + bundle name.
    static void SetSourceAssetBundleURL(std::string absolutePath);
    // Bundles from a folder below the built-in resources.
    static void SetSourceAssetBundleDirectory(const std::string& relativePath);
    // The address in the built-in text "AssetBundleServerURL".
    static void SetDevelopmentAssetBundleServer();

    // Creates the manager's per-frame object and loads the platform manifest bundle.
    static std::shared_ptr<AssetBundleLoadManifestOperation> Initialize();
    static std::shared_ptr<AssetBundleLoadManifestOperation> Initialize(
        const std::string& manifestAssetBundleName);

    // The server's hash list; when set its hashes win over the manifest object's. Null clears it.
    static void SetOverrideHashMainfest(std::shared_ptr<ABHashManifest> manifest);
    static void SetOverrideHashMainfest(const ABHashManifest& manifest);
    // Starts a batch: no finished operations counted, no errors kept.
    static void ResetProgress();

    static UIEvent<float, int>& onProgress();
    static UIEvent<>& onComplete();
    static std::vector<OverrideBaseDownloadingURLDelegate>& overrideBaseDownloadingURL();

    // [Addresses and hashes]
    static std::string GetAssetBundleBaseDownloadingURL(const std::string& bundleName);
    // Base address + bundle name: the download address and the bundle's cache key.
    static std::string GetKey(const std::string& bundleName);
    // From the hash list when set, else from the manifest object, else HASH_NONE.
    static Hash128 GetAssetBundleHash(const std::string& bundleName);
    // The placeholder hash of a cache record whose content hash is not known yet.
    static Hash128 GetFakeHash(const std::string& bundleName);
    static Hash128 GetLocalAssetBundleHash(const std::string& bundleName);
    // Whether the server lists another hash than the cached copy's; false whenever unsure. A copy
    // recorded without a hash to check counts as new unless its file has the listed hash.
    static bool HasNewVersion(const std::string& bundleName);
    // A hash list or a manifest object is there to check downloads against.
    static bool HasHashSource();
    static bool IsAssetBundleLocalDownloaded(const std::string& bundleName);
    static bool IsAssetBundleDownloaded(const std::string& bundleName);

    // [Loading]
    static void LoadAssetBundle(const std::string& bundleName);
    static void GetAssetBundle(const std::string& bundleName, bool forceFromLocal);
    static void LoadAssetBundle(const std::string& bundleName, bool isLoadingAssetBundleManifest,
                                bool forceFromLocal);
    static AssetBundleLoadAssetOperationPtr LoadAssetAsync(const std::string& bundleName,
                                                           const std::string& assetName, AssetKind type,
                                                           bool forceFromLocal = false);
    template <class T>
    static AssetBundleLoadAssetOperationPtr LoadAssetAsync(const std::string& bundleName,
                                                           const std::string& assetName,
                                                           bool forceFromLocal = false) {
        return LoadAssetAsync(bundleName, assetName, T::kKind, forceFromLocal);
    }
    // Scene bundles always come from the cache when it holds them; forceFromLocal is not consulted.
    static AssetBundleLoadOperationPtr LoadLevelAsync(const std::string& bundleName,
                                                      const std::string& levelName, bool isAdditive,
                                                      bool forceFromLocal = true);
    // A plain file of a category (a name with an extension), downloaded into the cache folder.
    static std::shared_ptr<FileDownloadOperation> GetDownloadFile(const std::string& assetName);
    // The bundle when it and every recorded dependency loaded without error; else null, with
    // `error` set when a failure is known.
    static std::shared_ptr<LoadedAssetBundle> GetLoadedAssetBundle(const std::string& bundleName,
                                                                   std::string& error);
    static std::string GetLastErrors(const std::string& bundleName);
    // Forgets the bundle's recorded failure, so that its next load really asks the server again.
    static void ClearError(const std::string& bundleName);
    // Load operations still stepped each frame, and bundle downloads still running.
    static size_t InProgressCount();
    static size_t DownloadingCount();
    // The dependencies recorded for the bundle when its load started; none before that.
    static std::vector<std::string> GetDependencies(const std::string& bundleName);

    // [Unloading]
    static void UnloadAssetBundle(const std::string& bundleName);
    static void UnloadAssetBundleInternal(const std::string& bundleName);
    static void UnloadDependencies(const std::string& bundleName);
    // Closes the bundle whatever its count.
    static void DeleteAllLoaded(const std::string& bundleName);
    // Closes every bundle but the platform manifest bundle and the listed ones.
    static void UnloadAllWithIngoreList(const std::vector<std::string>& list);
    static void DownloadNewVersionIfNeeds(const std::string& bundleName);

    // [Per-frame step]
    void Update() override;
    static void ProcessFinishedOperation(const AssetBundleLoadOperationPtr& operation);

    // Prefixed "[AssetBundleManager] "; Info and Warning only in LogMode::All.
    static void Log(LogType logType, const std::string& text);

private:
    static AssetBundleManagerState& State();
    // True when nothing new had to be started.
    static bool LoadAssetBundleInternal(const std::string& bundleName, bool isLoadingAssetBundleManifest,
                                        bool forceFromLocal);
    static void LoadDependencies(const std::string& bundleName);
    static std::string RemapVariantName(const std::string& bundleName);
};

}  // namespace AssetBundles
