/*
 * Fetches the list of modules at start, then downloads or removes the bundles and plain files of
 * one category on request. Start runs Init, whose steps end with the module list in `manifest`.
 * Download queues a category's items and listens to the bundle manager; its completion event leads
 * to FinishBatch once no transfer runs. targetCategory, targetItem, isDownloading and
 * m_fileDownloads describe the current batch, while a PlayerPrefs number under the category's name
 * records across runs that it was downloaded.
 */
#include "content/ModuleDownloader.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "app/Constants.h"
#include "app/Debuger.h"
#include "content/ABCache.h"
#include "content/ABHashManifest.h"
#include "content/AssetBundleLoadManifestOperation.h"
#include "content/AssetBundleManager.h"
#include "content/CategoryType.h"
#include "content/DownloadManagerUI.h"
#include "content/FileDownloadOperation.h"
#include "content/ModuleItem.h"
#include "content/ResourceLoader.h"
#include "content/Utilities.h"
#include "content/Utility.h"
#include "content/WebRequesetHelper.h"
#include "platform/core/Asset.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"

using AssetBundles::AssetBundleManager;

GLOBE_REGISTER(ModuleDownloader, nullptr);

namespace {

// Lengths are compared too, so a mere prefix does not match. The parameters are unsigned char
// because std::tolower is undefined for negative values.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The module list in `text`; null (logged with `source`) when it is not a JSON object.
std::shared_ptr<ABManifest> ParseModuleList(const std::string& text, const std::string& source) {
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("[ModuleDownloader] " + source + ": the module list is not a JSON object");
        return nullptr;
    }
    auto list = std::make_shared<ABManifest>();
    from_json(doc, *list);
    return list;
}

}  // namespace

void ModuleDownloader::OnAwake() {
    ABCache::Init();
}

void ModuleDownloader::Start() {
    StartTask(Init());
}

Task ModuleDownloader::Init() {
    // Each step waits for the one before: the address is set before the manager initializes, and
    // the hash list is handed over before the module list's own bundle is requested.
    AssetBundleManager::SetSourceAssetBundleURL(Constants::ASSETBUNDLE_URL());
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
    // The task runs on this component, so `this` outlives it.
    return StartTask(Utilities::LoadAssetAsyncFromAssetBundle<TextAsset>(
        kModuleListBundle, kModuleListAsset,
        [this, callback = std::move(callback)](std::shared_ptr<TextAsset> asset) {
            OnModuleListLoaded(asset, callback);
        },
        false));
}

// Tries the server's list first, then the built-in one. When neither can be read, `manifest` keeps
// its earlier value, and the callback receives that, which may be null.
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

// The pointer leads into `manifest` and is good only until another list replaces it, so Download
// and Remove copy the items before they work on them.
const ABManifestCategoryItem* ModuleDownloader::FindCategory(const std::string& category) const {
    if (!manifest) return nullptr;
    for (const auto& entry : manifest->categories)
        if (EqualsIgnoreCase(entry.category, category)) return &entry;
    return nullptr;
}

// Tells a plain file from a bundle by an extension in the last part of the path. "videos/a.mp4" is
// a file; "a.b/c" is not, as its dot comes before the slash, and neither is "name." with nothing
// after the dot.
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

    targetCategory = category;
    CheckAndUpdateTargetItem();
    // No item on screen is fine: the download runs without one, and UpdateDownloadingStatusIfNeeds
    // can attach one later.
    if (ModuleItem* item = targetItem.Get()) item->SetStateDownloading();

    isDownloading = true;
    AssetBundleManager::ResetProgress();
    // Lets go of the previous batch's operations. One that is still running is aborted by its
    // destructor if nothing else holds it.
    m_fileDownloads.clear();
    for (const auto& item : items) {
        if (IsPlainFile(item.name)) {
            // Always fetched anew: plain files have no cache record to compare.
            if (auto operation = AssetBundleManager::GetDownloadFile(item.name))
                m_fileDownloads.push_back(std::move(operation));
        } else {
            AssetBundleManager::UnloadAssetBundle(item.name);
            AssetBundleManager::GetAssetBundle(item.name, false);
        }
    }

    // Listeners left from an earlier batch must go first, or progress and completion would be
    // reported twice and their handles lost.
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

// Zero means "not registered", so a repeated call, or one before the first batch, does nothing.
void ModuleDownloader::RemoveBatchListeners() {
    if (m_progressListener != 0) AssetBundleManager::onProgress().RemoveListener(m_progressListener);
    if (m_completeListener != 0) AssetBundleManager::onComplete().RemoveListener(m_completeListener);
    m_progressListener = 0;
    m_completeListener = 0;
}

// Leaves targetItem null when no ModuleItem shows the category, which is why users of it test the
// handle. The match is case-sensitive.
void ModuleDownloader::CheckAndUpdateTargetItem() {
    targetItem = nullptr;
    for (ModuleItem* item : FindObjectsOfType<ModuleItem>()) {
        if (item->category == targetCategory) {
            targetItem = item;
            return;
        }
    }
}

void ModuleDownloader::DownloadProgress(float progress, int speed) {
    if (ModuleItem* item = targetItem.Get()) item->UpdateProgress(progress, static_cast<float>(speed));
}

// The listeners come off before anything else, so a further completion event cannot finish the
// same batch twice. If transfers still run, a task waits for them; both ways end in FinishBatch.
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
    if (!Engine::Current().Service<AssetBundles::AssetBundleManagerState>().m_DownloadingBundles.empty())
        return true;
    return std::ranges::any_of(m_fileDownloads, [](const auto& operation) { return !operation->IsDone(); });
}

Task ModuleDownloader::FinishWhenTransfersEnd() {
    co_await WaitUntil{[this] { return !BatchTransfersRunning(); }};
    FinishBatch();
}

void ModuleDownloader::FinishBatch() {
    // Each operation has ended by now, so dropping them aborts nothing.
    m_fileDownloads.clear();
    AssetBundleManager::UnloadAllWithIngoreList(kKeepLoaded);
    // This must run while targetCategory is still set, since HasErrors looks the category up by
    // it.
    if (HasErrors()) {
        // The stored flag stays as it was: a category downloaded before is still usable, and a
        // bundle whose update failed has lost its record, so it is fetched when the module opens.
        if (ModuleItem* item = targetItem.Get()) {
            item->SetDownloaded(IsCategoryDownloaded(targetCategory));
            item->CheckHasNew();
        }
        targetItem = nullptr;
        isDownloading = false;
        targetCategory.clear();
        return;
    }
    // The flag is stored before UpdateDownloadInfo runs below, because that counts the flags.
    PlayerPrefs::SetInt(targetCategory, 1);
    if (ModuleItem* item = targetItem.Get()) item->SetDownloaded(true);
    targetItem = nullptr;
    isDownloading = false;
    targetCategory.clear();
    UpdateDownloadInfo();
}

// One failed item is enough to fail the category. The result is also false when the category is
// not in the list.
bool ModuleDownloader::HasErrors() const {
    const ABManifestCategoryItem* entry = FindCategory(targetCategory);
    if (!entry) return false;
    return std::ranges::any_of(entry->items, [](const ABManifestItem& item) {
        return !AssetBundleManager::GetLastErrors(item.name).empty();
    });
}

void ModuleDownloader::Remove(const std::string& category) {
    const ABManifestCategoryItem* entry = FindCategory(category);
    if (!entry) return;
    std::vector<ABManifestItem> items = entry->items;
    for (const auto& item : items) {
        // Shared bundles ("common", "fonts") are not named after the category and stay cached.
        if (!item.name.starts_with(category)) continue;
        AssetBundleManager::UnloadAssetBundleInternal(item.name);
        // The cache entry is addressed by the full download URL, the base for that bundle plus its
        // name.
        ABCache::RemoveAssetBundle(AssetBundleManager::GetAssetBundleBaseDownloadingURL(item.name) +
                                   item.name);
    }
    // One commit after the loop covers all the removed bundles.
    ABCache::Commit();
    PlayerPrefs::DeleteKey(category);
    // The key ends up present with the value 0, which IsCategoryDownloaded treats like a missing
    // key.
    PlayerPrefs::SetInt(category, 0);
    UpdateDownloadInfo();
}

bool ModuleDownloader::IsCategoryDownloaded(const std::string& category) {
    return PlayerPrefs::HasKey(category) && PlayerPrefs::GetInt(category) > 0;
}

// Counts the categories whose flag is set: with 3 of 12 downloaded the screen shows "(3/12)".
// Without a DownloadManagerUI in the scene there is nothing to update.
void ModuleDownloader::UpdateDownloadInfo() {
    DownloadManagerUI* screen = FindObjectOfType<DownloadManagerUI>();
    if (!screen) return;
    std::vector<std::string> keys = CategoryType::GetAllTypes();
    auto downloaded =
        std::ranges::count_if(keys, [](const std::string& key) { return IsCategoryDownloaded(key); });
    screen->SetProgressText("(" + std::to_string(downloaded) + "/" + std::to_string(keys.size()) + ")");
}

// Serves an item that appeared after the download began: it is looked up again, put into the
// downloading state and then receives the later progress calls.
void ModuleDownloader::UpdateDownloadingStatusIfNeeds() {
    if (!isDownloading) return;
    CheckAndUpdateTargetItem();
    if (ModuleItem* item = targetItem.Get()) item->SetStateDownloading();
}
