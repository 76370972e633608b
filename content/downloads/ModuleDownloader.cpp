#include "content/downloads/ModuleDownloader.h"

#include <algorithm>
#include <regex>

#include <nlohmann/json.hpp>

#include "app/Constants.h"
#include "content/Utilities.h"
#include "content/Utility.h"
#include "content/bundles/ABHashManifest.h"
#include "content/bundles/AssetBundleLoadManifestOperation.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/cache/ABCache.h"
#include "content/config/CategoryType.h"
#include "content/config/ResourceLoader.h"
#include "content/downloads/FileDownloadOperation.h"
#include "content/downloads/WebRequesetHelper.h"
#include "content/screens/DownloadManagerUI.h"
#include "content/screens/ModuleItem.h"
#include "framework/Debuger.h"
#include "framework/InterfaceSounds.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Asset.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/PlayerPrefs.h"

using AssetBundles::AssetBundleManager;

GLOBE_REGISTER(ModuleDownloader, nullptr);

namespace {

// The module list in `text`; null (logged with `source`) when it is not a JSON object.
std::shared_ptr<ABManifest> ParseModuleList(const std::string& text, const std::string& source) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("[ModuleDownloader] " + source + ": the module list is not a JSON object");
        return nullptr;
    }
    auto list = std::make_shared<ABManifest>();
    from_json(doc, *list);
    return list;
}

// The first of `tiles` whose category is `category`; null when none.
ModuleItem* FindTile(const std::vector<ModuleItem*>& tiles, const std::string& category) {
    auto tile =
        std::ranges::find_if(tiles, [&category](ModuleItem* item) { return item->category == category; });
    return tile != tiles.end() ? *tile : nullptr;
}

// The most a running batch shows: "99%".
constexpr float kLastShareBeforeTheEnd = 0.99f;

// Flushes a written file, or a folder whose entries were renamed, to the disk; logged when it cannot.
void SyncToDisk(const std::string& path) {
    if (std::string error; !SyncPath(path, error))
        Debug::LogError("[ModuleDownloader] cannot sync " + path + ": " + error);
}

}  // namespace

void ModuleDownloader::OnAwake() {
    ABCache::Init();
}

void ModuleDownloader::Start() {
    StartTask(Init());
}

Task ModuleDownloader::Init() {
    AssetBundleManager::SetSourceAssetBundleURL(Constants::ASSETBUNDLE_URL());
    // A bundle's recorded failure fails every later load of it at once, until the next batch clears
    // the errors; the connecting steps drop it so that they really ask the server again.
    AssetBundleManager::ClearError(AssetBundles::Utility::GetPlatformName());
    // A manifest bundle that cannot be had ends the wait too; hashes then come from the list.
    co_await AssetBundleManager::Initialize();
    std::string hashListUrl =
        Constants::ASSETBUNDLE_URL() + "/" + AssetBundles::Utility::GetPlatformName() + ".json";
    co_await WebRequesetHelper::GETSend<ABHashManifest>(hashListUrl, [](ABHashManifest list) {
        AssetBundleManager::SetOverrideHashMainfest(std::move(list));
    });
    co_await GetABManifest(nullptr);
}

TaskHandle ModuleDownloader::GetABManifest(ManifestCallback callback) {
    AssetBundleManager::ClearError(kModuleListBundle);
    // The task runs on this component, so `this` outlives it.
    return StartTask(Utilities::LoadAssetAsyncFromAssetBundle<TextAsset>(
        kModuleListBundle, kModuleListAsset,
        [this, callback = std::move(callback)](std::shared_ptr<TextAsset> asset) {
            OnModuleListLoaded(asset, callback);
        },
        false));
}

TaskHandle ModuleDownloader::Reconnect(ManifestCallback callback) {
    return StartTask(InitThen(std::move(callback)));
}

Task ModuleDownloader::InitThen(ManifestCallback callback) {
    co_await Init();
    if (callback) callback(manifest);
}

void ModuleDownloader::OnModuleListLoaded(const std::shared_ptr<TextAsset>& asset,
                                          const ManifestCallback& callback) {
    std::shared_ptr<ABManifest> list;
    if (asset) list = ParseModuleList(asset->text, kModuleListBundle + "/" + kModuleListAsset);
    if (list) {
        manifest = std::move(list);
    } else if (auto builtIn = ResourceLoader::LoadFromResources<TextAsset>(kBuiltInModuleList)) {
        // Marks a list that did not come from the server: nothing is downloaded on it.
        if (auto fallback = ParseModuleList(builtIn->text, "built-in " + kBuiltInModuleList)) {
            fallback->minialVersion = Constants::VERSION_INVALID;
            manifest = std::move(fallback);
        }
    }
    if (callback) callback(manifest);
}

const ABManifestCategoryItem* ModuleDownloader::FindCategory(const std::string& category) const {
    if (!manifest) return nullptr;
    for (const auto& entry : manifest->categories)
        if (EqualsIgnoreCase(entry.category, category)) return &entry;
    return nullptr;
}

bool ModuleDownloader::IsPlainFile(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return false;
    size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos || slash < dot;
}

void ModuleDownloader::Download(const std::string& category) {
    const ABManifestCategoryItem* entry = FindCategory(category);
    if (!entry) return;
    // Loading below must not see the list change under it.
    std::vector<ABManifestItem> items = entry->items;
    Debuger::Log("Downloading " + category);
    // Measured before the loads below replace what the cache holds.
    m_batchBytes = ModuleItem::GetSizeOfNeedDownloadAssetBundles(entry);
    m_fetchedBundles.clear();
    for (const auto& item : items)
        if (!IsPlainFile(item.name) && (!AssetBundleManager::IsAssetBundleLocalDownloaded(item.name) ||
                                        AssetBundleManager::HasNewVersion(item.name)))
            m_fetchedBundles.emplace_back(item.name, item.size);
    m_bundleBytes = 0;
    m_batchProgress = 0;
    m_lastProgressTime = Time::realtimeSinceStartup();

    targetCategory = category;
    CheckAndUpdateTargetItem();
    if (ModuleItem* item = targetItem.Get()) item->SetStateDownloading();

    isDownloading = true;
    pendingFailure.clear();
    AssetBundleManager::ResetProgress();
    m_fileDownloads.clear();
    for (const auto& item : items) {
        if (IsPlainFile(item.name)) {
            // Always fetched anew: plain files have no cache record to compare.
            if (auto operation = AssetBundleManager::GetDownloadFile(item.name)) {
                operation->expectedSize = item.size > 0 ? static_cast<uint64_t>(item.size) : 0;
                operation->hash = AssetBundleManager::GetAssetBundleHash(item.name);
                m_fileDownloads.push_back(std::move(operation));
            }
        } else {
            AssetBundleManager::UnloadAssetBundle(item.name);
            AssetBundleManager::GetAssetBundle(item.name, false);
        }
    }

    RemoveBatchListeners();
    // The manager's callbacks may outlive this component; a stale handle makes them no-ops.
    Ref<ModuleDownloader> self(this);
    m_progressListener = AssetBundleManager::onProgress().AddListener([self](float progress, int speed) {
        if (ModuleDownloader* downloader = self.Get()) downloader->DownloadProgress(progress, speed);
    });
    m_completeListener = AssetBundleManager::onComplete().AddListener([self] {
        if (ModuleDownloader* downloader = self.Get()) downloader->DownloadCompleted();
    });
}

void ModuleDownloader::RemoveBatchListeners() {
    if (m_progressListener != 0) AssetBundleManager::onProgress().RemoveListener(m_progressListener);
    if (m_completeListener != 0) AssetBundleManager::onComplete().RemoveListener(m_completeListener);
    m_progressListener = 0;
    m_completeListener = 0;
}

void ModuleDownloader::CheckAndUpdateTargetItem() {
    targetItem = FindTile(FindObjectsOfType<ModuleItem>(), targetCategory);
}

void ModuleDownloader::DownloadProgress(float progress, int speed) {
    float now = Time::realtimeSinceStartup();
    m_bundleBytes += static_cast<double>(speed) * static_cast<double>(now - m_lastProgressTime);
    m_lastProgressTime = now;
    float share = m_batchBytes > 0
                      ? static_cast<float>(BatchBytesReceived() / static_cast<double>(m_batchBytes))
                      : progress;
    // Full only once the batch has been judged: the last bytes are not the end of it.
    m_batchProgress = std::max(m_batchProgress, std::min(share, kLastShareBeforeTheEnd));
    if (ModuleItem* item = targetItem.Get()) item->UpdateProgress(m_batchProgress, static_cast<float>(speed));
}

double ModuleDownloader::BatchBytesReceived() const {
    // A transfer shorter than the manager's speed interval reports no speed: a bundle that has
    // loaded counts whole.
    double loaded = 0;
    std::string error;
    for (const auto& [name, size] : m_fetchedBundles)
        if (AssetBundleManager::GetLoadedAssetBundle(name, error)) loaded += static_cast<double>(size);
    double received = std::max(m_bundleBytes, loaded);
    // Plain files report no speed, but their requests count their bytes exactly.
    for (const auto& file : m_fileDownloads)
        if (const auto& request = file->webRequest())
            received += static_cast<double>(request->downloadedBytes());
    return received;
}

void ModuleDownloader::DownloadCompleted() {
    RemoveBatchListeners();
    if (BatchTransfersRunning()) {
        StartTask(FinishWhenTransfersEnd());
        return;
    }
    FinishBatch();
}

bool ModuleDownloader::BatchTransfersRunning() const {
    // Dependencies join the batch without being listed, so every running bundle download counts.
    if (AssetBundles::AssetBundleManager::DownloadingCount() > 0) return true;
    return std::ranges::any_of(m_fileDownloads, [](const auto& operation) { return !operation->IsDone(); });
}

Task ModuleDownloader::FinishWhenTransfersEnd() {
    co_await WaitUntil{[this] { return !BatchTransfersRunning(); }};
    FinishBatch();
}

void ModuleDownloader::FinishBatch() {
    // Read before the unload below empties the dependency lists.
    std::string failure = BatchError();
    // The bundles may have been checked against the hash list, but without the platform manifest
    // their dependencies are unknown: the module is not flagged until the manifest arrives.
    if (failure.empty()) failure = AssetBundleManager::GetManifestLoadError();
    if (failure.empty() && !MakeBatchDurable()) failure = "cannot write the bundle cache index";
    m_fileDownloads.clear();
    AssetBundleManager::UnloadAllWithIngoreList(kKeepLoaded);
    if (!failure.empty()) {
        // The stored flag stays as it was: a category downloaded before is still usable, and a
        // bundle whose update failed has lost its record, so it is fetched when the module opens.
        if (ModuleItem* item = targetItem.Get()) {
            item->SetDownloaded(IsCategoryDownloaded(targetCategory));
            item->CheckHasNew();
            item->SetFailed(true);
        }
        ShowFailure(failure);
        targetItem = nullptr;
        isDownloading = false;
        targetCategory.clear();
        UpdateDownloadInfo();
        return;
    }
    // Only now: a flag on disk before the records would survive a kill that the records do not.
    PlayerPrefs::SetInt(targetCategory, 1);
    m_batchProgress = 1;
    if (ModuleItem* item = targetItem.Get()) {
        item->UpdateProgress(1);
        item->SetDownloaded(true);
        InterfaceSounds::Play(InterfaceSounds::kSuccess);
    }
    targetItem = nullptr;
    isDownloading = false;
    targetCategory.clear();
    UpdateDownloadInfo();
}

std::vector<std::string> ModuleDownloader::BatchBundles() const {
    std::vector<std::string> names;
    const ABManifestCategoryItem* entry = FindCategory(targetCategory);
    if (!entry) return names;
    auto add = [&names](const std::string& name) {
        if (std::ranges::find(names, name) == names.end()) names.push_back(name);
    };
    for (const auto& item : entry->items) {
        if (IsPlainFile(item.name)) continue;
        add(item.name);
        for (const auto& dependency : AssetBundles::AssetBundleManager::GetDependencies(item.name))
            add(dependency);
    }
    return names;
}

bool ModuleDownloader::HasErrors() const {
    return !BatchError().empty();
}

std::string ModuleDownloader::BatchError() const {
    for (const auto& name : BatchBundles())
        if (std::string error = AssetBundleManager::GetLastErrors(name); !error.empty()) return error;
    for (const auto& file : m_fileDownloads)
        if (!file->error().empty()) return "Failed downloading file " + file->url + ": " + file->error();
    return {};
}

std::string ModuleDownloader::FailureMessage(const std::string& error) {
    // "Failed downloading bundle {name} from {address}: {transfer's error}": an address holds no
    // ": ", so the first status found is the transfer's.
    static const std::regex status(R"((?:^|: )([1-5][0-9][0-9]: [^\r\n]+))");
    std::smatch match;
    if (std::regex_search(error, match, status)) return match[1];
    return kDownloadFailedMessage;
}

void ModuleDownloader::ShowFailure(const std::string& error) {
    Debuger::LogError("[ModuleDownloader] " + targetCategory + ": " + error);
    pendingFailure = FailureMessage(error);
    ShowFailureIfNeeds();
}

void ModuleDownloader::ShowFailureIfNeeds() {
    if (pendingFailure.empty()) return;
    DownloadManagerUI* screen = FindObjectOfType<DownloadManagerUI>();
    if (!screen) return;
    screen->ShowDownloadFailed(pendingFailure);
    pendingFailure.clear();
}

bool ModuleDownloader::MakeBatchDurable() const {
    // Records of the batch may still wait for the frame's end.
    if (!ABCache::Commit()) return false;
    for (const auto& name : BatchBundles()) {
        std::string path =
            ABCache::GetSavedAssetBundle(AssetBundleManager::GetAssetBundleBaseDownloadingURL(name) + name);
        if (!path.empty()) SyncToDisk(path);
    }
    for (const auto& file : m_fileDownloads) SyncToDisk(file->saveFile);
    SyncToDisk(ABCache::GetMainfestFilePath());
    SyncToDisk(ABCache::SAVE_DIR());
    return true;
}

void ModuleDownloader::Remove(const std::string& category) {
    const ABManifestCategoryItem* entry = FindCategory(category);
    if (!entry) return;
    std::vector<ABManifestItem> items = entry->items;
    for (const auto& item : items) {
        // Shared bundles ("common", "fonts") are not named after the category and stay cached.
        if (!item.name.starts_with(category)) continue;
        AssetBundleManager::UnloadAssetBundleInternal(item.name);
        ABCache::RemoveAssetBundle(AssetBundleManager::GetAssetBundleBaseDownloadingURL(item.name) +
                                   item.name);
    }
    ABCache::Commit();
    PlayerPrefs::DeleteKey(category);
    PlayerPrefs::SetInt(category, 0);
    UpdateDownloadInfo();
}

bool ModuleDownloader::IsCategoryDownloaded(const std::string& category) {
    return PlayerPrefs::HasKey(category) && PlayerPrefs::GetInt(category) > 0;
}

void ModuleDownloader::UpdateDownloadInfo() {
    DownloadManagerUI* screen = FindObjectOfType<DownloadManagerUI>();
    if (!screen) return;
    std::vector<std::string> keys = CategoryType::GetAllTypes();
    // What the tiles show counts (a built-in module is downloaded without a flag); a category
    // without a tile counts by its flag.
    std::vector<ModuleItem*> tiles = FindObjectsOfType<ModuleItem>();
    auto downloaded = std::ranges::count_if(keys, [&tiles](const std::string& key) {
        ModuleItem* tile = FindTile(tiles, key);
        return tile ? tile->isDownloaded : IsCategoryDownloaded(key);
    });
    screen->SetProgressText("(" + std::to_string(downloaded) + "/" + std::to_string(keys.size()) + ")");
}

void ModuleDownloader::UpdateDownloadingStatusIfNeeds() {
    if (!isDownloading) return;
    CheckAndUpdateTargetItem();
    if (ModuleItem* item = targetItem.Get()) item->SetStateDownloading();
}
