/*
 * Keeps reference-counted asset bundles in one shared state and drives the pending loads from
 * Update(). A request counts up a loaded bundle, joins a running download or queues a new one;
 * when that ends, ProcessFinishedOperation() files the bundle or its error under the bundle's
 * name. Asset and scene operations poll GetLoadedAssetBundle(), which hands a bundle out once its
 * recorded dependencies are in as well. Dependencies and variants are read from the manifest
 * object, so the operation returned by Initialize() has to finish before loads that rely on them.
 */
#include "content/bundles/AssetBundleManager.h"

#include <algorithm>

#include "app/Constants.h"
#include "app/Utility.h"
#include "content/Utility.h"
#include "content/bundles/ABHashManifest.h"
#include "content/bundles/AssetBundleDownloadFromWebOperation.h"
#include "content/bundles/AssetBundleLoadLevelOperation.h"
#include "content/bundles/AssetBundleLoadManifestOperation.h"
#include "content/bundles/WWWAB.h"
#include "content/cache/ABCache.h"
#include "content/downloads/FileDownloadOperation.h"
#include "framework/Debuger.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"

namespace AssetBundles {

GLOBE_REGISTER(AssetBundleManager, nullptr);

// The tables belong to the current engine's service, not to the component, so the static methods
// and Update() work on the same data.
AssetBundleManagerState& AssetBundleManager::State() {
    return Engine::Current().Service<AssetBundleManagerState>();
}

// [Setup]

LogMode AssetBundleManager::logMode() {
    return State().m_LogMode;
}
void AssetBundleManager::set_logMode(LogMode mode) {
    State().m_LogMode = mode;
}
const std::string& AssetBundleManager::BaseDownloadingURL() {
    return State().m_BaseDownloadingURL;
}
void AssetBundleManager::set_BaseDownloadingURL(std::string url) {
    State().m_BaseDownloadingURL = std::move(url);
}
const std::vector<std::string>& AssetBundleManager::ActiveVariants() {
    return State().m_ActiveVariants;
}
// Order is priority: RemapVariantName() prefers the variant that stands earliest in this list.
void AssetBundleManager::set_ActiveVariants(std::vector<std::string> variants) {
    State().m_ActiveVariants = std::move(variants);
}
// Null until a manifest has been stored. Until then LoadDependencies() logs an error and requests
// nothing, and RemapVariantName() returns names unchanged.
std::shared_ptr<AssetBundleManifest> AssetBundleManager::AssetBundleManifestObject() {
    return State().m_AssetBundleManifest;
}
void AssetBundleManager::set_AssetBundleManifestObject(std::shared_ptr<AssetBundleManifest> manifest) {
    State().m_AssetBundleManifest = std::move(manifest);
}

// Ends in a slash whatever the caller passes: "root" and "root/" both become "root/", then the
// platform name and "/". GetKey() relies on that slash, because it appends the bundle name
// directly.
void AssetBundleManager::SetSourceAssetBundleURL(std::string absolutePath) {
    if (!absolutePath.ends_with('/')) absolutePath += '/';
    State().m_BaseDownloadingURL = absolutePath + Utility::GetPlatformName() + "/";
}

// Joined exactly as given: no separator and no platform name are added, so the relative path has
// to bring its own leading and closing slash.
void AssetBundleManager::SetSourceAssetBundleDirectory(const std::string& relativePath) {
    State().m_BaseDownloadingURL = Application::streamingAssetsPath() + relativePath;
}

// Reads the address from a text resource. If the resource is missing or blank after trimming, the
// address set before stays in force.
void AssetBundleManager::SetDevelopmentAssetBundleServer() {
    auto urlFile = Resources::Load<TextAsset>("AssetBundleServerURL");
    std::string url = urlFile ? ::Utility::Trim(urlFile->text) : std::string();
    if (url.empty()) {
        Log(LogType::Error, "Development Server URL could not be found.");
        return;
    }
    if (!url.ends_with('/')) url += '/';
    State().m_BaseDownloadingURL = url + Utility::GetPlatformName() + "/";
}

std::shared_ptr<AssetBundleLoadManifestOperation> AssetBundleManager::Initialize() {
    return Initialize(Utility::GetPlatformName());
}

// Creates the object whose component receives Update(), then queues the manifest bundle and the
// operation that reads the manifest from it. The manifest object is not there yet on return; wait
// on the result first.
std::shared_ptr<AssetBundleLoadManifestOperation> AssetBundleManager::Initialize(
    const std::string& manifestAssetBundleName) {
    GameObject* go = GameObject::Create("AssetBundleManager");
    go->AddComponent<AssetBundleManager>();
    // Without this a scene change would destroy the component, and with it the per-frame stepping
    // of the queue.
    Object::DontDestroyOnLoad(go);

    // Queued before the operation below: Update() goes through the list in order, so the operation
    // can find the bundle in the same pass that finishes the download.
    LoadAssetBundle(manifestAssetBundleName, true, false);
    auto operation = std::make_shared<AssetBundleLoadManifestOperation>(
        manifestAssetBundleName, AssetBundleManifest::kAssetName, AssetBundleManifest::kKind);
    State().m_InProgressOperations.push_back(operation);
    return operation;
}

// While set, this source answers GetAssetBundleHash() in place of the manifest object; a null
// pointer gives the manifest its turn again. Dependencies and variants still come from the
// manifest.
void AssetBundleManager::SetOverrideHashMainfest(std::shared_ptr<ABHashManifest> manifest) {
    State().hashMainfest = std::move(manifest);
}

void AssetBundleManager::SetOverrideHashMainfest(const ABHashManifest& manifest) {
    State().hashMainfest = std::make_shared<ABHashManifest>(manifest);
}

// Starts a new batch. Operations still queued stay and count towards it, while forgotten errors
// let GetLoadedAssetBundle() look at the loaded table again for those names.
void AssetBundleManager::ResetProgress() {
    auto& s = State();
    s.downloadingFinishedCount = 0;
    s.m_DownloadingErrors.clear();
}

UIEvent<float, int>& AssetBundleManager::onProgress() {
    return State().onProgress;
}
UIEvent<>& AssetBundleManager::onComplete() {
    return State().onComplete;
}
std::vector<OverrideBaseDownloadingURLDelegate>& AssetBundleManager::overrideBaseDownloadingURL() {
    return State().overrideBaseDownloadingURL;
}

// [Addresses and hashes]

std::string AssetBundleManager::GetAssetBundleBaseDownloadingURL(const std::string& bundleName) {
    // A copy: a callback may register or drop callbacks.
    auto overrides = State().overrideBaseDownloadingURL;
    // The first callback that gives an address wins, and the rest are not asked; if none does, the
    // base address applies.
    for (auto& method : overrides) {
        if (!method) continue;
        if (auto url = method(bundleName)) return *url;
    }
    return State().m_BaseDownloadingURL;
}

// Built on the base address alone; the override callbacks are not asked here.
std::string AssetBundleManager::GetKey(const std::string& bundleName) {
    return State().m_BaseDownloadingURL + bundleName;
}

// The sources are not merged: with an override set, its answer is final even for a bundle that
// only the manifest lists.
Hash128 AssetBundleManager::GetAssetBundleHash(const std::string& bundleName) {
    auto& s = State();
    if (s.hashMainfest) return s.hashMainfest->GetAssetBundleHash(bundleName);
    if (s.m_AssetBundleManifest) return s.m_AssetBundleManifest->GetAssetBundleHash(bundleName);
    return Constants::HASH_NONE;
}

Hash128 AssetBundleManager::GetFakeHash(const std::string& bundleName) {
    return WWWAB::GetFakeHash(bundleName);
}

bool AssetBundleManager::HasHashSource() {
    return State().hashMainfest || State().m_AssetBundleManifest;
}

// Set by the manifest operation, and only while no manifest object exists; storing a manifest
// empties it. An earlier manifest therefore hides a later failed reload from this text.
const std::string& AssetBundleManager::GetManifestLoadError() {
    return State().m_ManifestLoadError;
}

void AssetBundleManager::set_ManifestLoadError(std::string error) {
    State().m_ManifestLoadError = std::move(error);
}

// The hash recorded in the cache for this bundle, as opposed to GetAssetBundleHash(), which gives
// the one listed by the hash source.
Hash128 AssetBundleManager::GetLocalAssetBundleHash(const std::string& bundleName) {
    return ABCache::GetAssetBundleHash(GetAssetBundleBaseDownloadingURL(bundleName) + bundleName);
}

// Compares the listed hash with the cached copy's. Without a hash source, or with no hash listed
// for the bundle, there is nothing to compare and the answer is false, so callers keep what they
// have.
bool AssetBundleManager::HasNewVersion(const std::string& bundleName) {
    if (!HasHashSource()) return false;
    std::string key = GetAssetBundleBaseDownloadingURL(bundleName) + bundleName;
    Hash128 cached = ABCache::GetAssetBundleHash(key);
    Hash128 remote = GetAssetBundleHash(bundleName);
    if (remote == Constants::HASH_NONE) return false;
    // A copy recorded without a hash to check (the placeholder, or all zero from older versions)
    // is current only when its file proves to be what the server lists now.
    if (WWWAB::IsUnverified(key)) return !WWWAB::AdoptIfVerified(key, remote);
    // Both sides must be valid for a difference to count; if either is not, no new version is
    // reported.
    if (remote.isValid() && cached.isValid()) return remote != cached;
    return false;
}

// Asks the cache only; the bundle need not be loaded. IsAssetBundleDownloaded() below is the test
// for the loaded table.
bool AssetBundleManager::IsAssetBundleLocalDownloaded(const std::string& bundleName) {
    return ABCache::GetAssetBundleState(GetKey(bundleName)) == AssetBundleState::Done;
}

// True while the bundle is in the loaded table. A copy that is only cached does not count, and
// neither failures nor dependencies are looked at, so GetLoadedAssetBundle() may still answer
// null.
bool AssetBundleManager::IsAssetBundleDownloaded(const std::string& bundleName) {
    return State().m_LoadedAssetBundles.contains(bundleName);
}

// [Loading]

void AssetBundleManager::LoadAssetBundle(const std::string& bundleName) {
    LoadAssetBundle(bundleName, false, false);
}

void AssetBundleManager::GetAssetBundle(const std::string& bundleName, bool forceFromLocal) {
    LoadAssetBundle(bundleName, false, forceFromLocal);
}

void AssetBundleManager::LoadAssetBundle(const std::string& bundleName, bool isLoadingAssetBundleManifest,
                                         bool forceFromLocal) {
    Log(LogType::Info, "Loading Asset Bundle " +
                           std::string(isLoadingAssetBundleManifest ? "Manifest: " : ": ") + bundleName);
    // True means the bundle was already loaded or on its way. Dependencies are requested only
    // along with a newly queued download, and not for the manifest bundle, which is what would
    // list them.
    bool processed = LoadAssetBundleInternal(bundleName, isLoadingAssetBundleManifest, forceFromLocal);
    // Without a manifest object only the dependencies are skipped; the bundle itself still loads.
    if (!processed && !isLoadingAssetBundleManifest) LoadDependencies(bundleName);
}

// Returns false when a new download was queued, true when none was needed. Either way the bundle
// may not be usable yet: a queued or running download is filed only when Update() finishes it.
bool AssetBundleManager::LoadAssetBundleInternal(const std::string& bundleName,
                                                 bool isLoadingAssetBundleManifest, bool forceFromLocal) {
    auto& s = State();
    if (auto it = s.m_LoadedAssetBundles.find(bundleName); it != s.m_LoadedAssetBundles.end()) {
        // One more holder; UnloadAssetBundleInternal() takes one reference back per call.
        ++it->second->m_ReferencedCount;
        return true;
    }
    // The running download serves this request too.
    if (std::ranges::find(s.m_DownloadingBundles, bundleName) != s.m_DownloadingBundles.end()) return true;

    std::string url = GetAssetBundleBaseDownloadingURL(bundleName);
    if (!url.ends_with('/')) url += '/';
    url += bundleName;
    Debuger::Log("url=" + url);

    std::unique_ptr<WWWAB> download;
    if (isLoadingAssetBundleManifest) {
        // The manifest bundle is fetched anew whenever there is a network, from the cache otherwise.
        if (!Utility::CheckNetWork())
            download = std::make_unique<WWWAB>(url, 0u, Hash128(), false);
        else
            download = std::make_unique<WWWAB>(url);
    } else {
        // Checked against whichever hash source there is. Without one, what the cache holds is used as
        // it is, and a new copy is recorded with the placeholder, so it is checked once a source is there.
        Hash128 hash;
        if (HasHashSource())
            hash = GetAssetBundleHash(bundleName);
        else if (ABCache::GetAssetBundleState(url) != AssetBundleState::None)
            hash = ABCache::GetAssetBundleHash(url);
        else
            hash = GetFakeHash(bundleName);
        download = WWWAB::LoadFromCacheOrDownload(url, hash, 0u, forceFromLocal);
    }
    s.m_InProgressOperations.push_back(
        std::make_shared<AssetBundleDownloadFromWebOperation>(bundleName, std::move(download)));
    // Marks the name as running so that further requests join this download.
    // ProcessFinishedOperation() removes the mark.
    s.m_DownloadingBundles.push_back(bundleName);
    return false;
}

// Records which bundles this one has to wait for and requests them. If the list is empty no entry
// is made, which GetLoadedAssetBundle() reads as "nothing to wait for".
void AssetBundleManager::LoadDependencies(const std::string& bundleName) {
    auto& s = State();
    if (!s.m_AssetBundleManifest) {
        Log(LogType::Error,
            "Please initialize AssetBundleManifest by calling AssetBundleManager.Initialize()");
        return;
    }
    std::vector<std::string> dependencies = s.m_AssetBundleManifest->GetAllDependencies(bundleName);
    // Every scene uses the shared bundle and the fonts, whatever the manifest lists.
    if (bundleName.ends_with("-scene")) {
        dependencies.push_back("common");
        dependencies.push_back("fonts");
    }
    if (dependencies.empty()) return;
    // Remapped before being stored, so that waiting and unloading later look for the same names
    // that are loaded here.
    for (auto& dependency : dependencies) dependency = RemapVariantName(dependency);
    // A bundle closed by UnloadAssetBundleInternal alone still has its entry; the new list replaces it.
    s.m_Dependencies[bundleName] = dependencies;
    // Goes to the internal call on purpose: a dependency gets no list of its own here, and the
    // parent's list alone decides what the parent waits for.
    for (const auto& dependency : dependencies) LoadAssetBundleInternal(dependency, false, false);
}

// Queues the bundle if needed, then an operation that asks it for the asset. The result is never
// null; a failed bundle shows up as an operation that is done but has no asset.
AssetBundleLoadAssetOperationPtr AssetBundleManager::LoadAssetAsync(const std::string& bundleName,
                                                                    const std::string& assetName,
                                                                    AssetKind type, bool forceFromLocal) {
    Log(LogType::Info, "Loading " + assetName + " from " + bundleName + " bundle");
    // The load and the operation must share the remapped name, since the operation looks the
    // bundle up by it.
    std::string name = RemapVariantName(bundleName);
    LoadAssetBundle(name, false, forceFromLocal);
    auto operation = std::make_shared<AssetBundleLoadAssetOperationFull>(name, assetName, type);
    State().m_InProgressOperations.push_back(operation);
    return operation;
}

AssetBundleLoadOperationPtr AssetBundleManager::LoadLevelAsync(const std::string& bundleName,
                                                               const std::string& levelName, bool isAdditive,
                                                               bool /*forceFromLocal*/) {
    Log(LogType::Info, "Loading " + levelName + " from " + bundleName + " bundle");
    std::string name = RemapVariantName(bundleName);
    // Scene bundles are always requested with forceFromLocal set to true.
    GetAssetBundle(name, true);
    auto operation = std::make_shared<AssetBundleLoadLevelOperation>(name, levelName, isAdditive);
    State().m_InProgressOperations.push_back(operation);
    return operation;
}

// Fetches a plain file into the cache folder, under the path the cache assigns to its address. The
// transfer shares the queue, and so the progress, with the bundle loads.
std::shared_ptr<FileDownloadOperation> AssetBundleManager::GetDownloadFile(const std::string& assetName) {
    std::string url = GetKey(assetName);
    std::string target = ABCache::GetAssetBundleLocalPath(url);
    Log(LogType::Info, "download from " + url + " to " + target);
    if (target.empty()) {
        // The cache refuses names that would leave its folder.
        Log(LogType::Error, "no cache path for " + url);
        // Nothing was queued, so callers must test the result before waiting on it.
        return nullptr;
    }
    auto operation = std::make_shared<FileDownloadOperation>(url, target);
    State().m_InProgressOperations.push_back(operation);
    return operation;
}

// Has three outcomes: the bundle; null with a filled error, meaning it or a dependency failed; or
// null with an empty error, meaning something is not in yet. The operations' Step() methods tell
// waiting from failure by that text alone. The call does not change the reference count.
std::shared_ptr<LoadedAssetBundle> AssetBundleManager::GetLoadedAssetBundle(const std::string& bundleName,
                                                                            std::string& error) {
    auto& s = State();
    error.clear();
    // Errors are checked first, so a recorded failure hides even a loaded bundle until
    // ClearError() or ResetProgress() removes it.
    if (auto it = s.m_DownloadingErrors.find(bundleName); it != s.m_DownloadingErrors.end()) {
        error = it->second;
        return nullptr;
    }
    auto loaded = s.m_LoadedAssetBundles.find(bundleName);
    if (loaded == s.m_LoadedAssetBundles.end()) return nullptr;
    auto dependencies = s.m_Dependencies.find(bundleName);
    if (dependencies == s.m_Dependencies.end()) return loaded->second;
    // Checked in list order, stopping at the first that is not ready. If "common" is still loading
    // and "fonts" has failed, the answer is "wait" now, and the error of "fonts" comes out once
    // "common" is in.
    for (const auto& dependency : dependencies->second) {
        if (auto it = s.m_DownloadingErrors.find(dependency); it != s.m_DownloadingErrors.end()) {
            error = it->second;
            return nullptr;
        }
        if (!s.m_LoadedAssetBundles.contains(dependency)) return nullptr;
    }
    return loaded->second;
}

// Covers the bundle's own failure only; a failed dependency is recorded under the dependency's
// name.
std::string AssetBundleManager::GetLastErrors(const std::string& bundleName) {
    auto& errors = State().m_DownloadingErrors;
    auto it = errors.find(bundleName);
    return it == errors.end() ? std::string() : it->second;
}

void AssetBundleManager::ClearError(const std::string& bundleName) {
    State().m_DownloadingErrors.erase(bundleName);
}

// Counts everything still being stepped, including asset, scene and file operations;
// DownloadingCount() covers bundle downloads alone.
size_t AssetBundleManager::InProgressCount() {
    return State().m_InProgressOperations.size();
}

size_t AssetBundleManager::DownloadingCount() {
    return State().m_DownloadingBundles.size();
}

std::vector<std::string> AssetBundleManager::GetDependencies(const std::string& bundleName) {
    auto& dependencies = State().m_Dependencies;
    auto it = dependencies.find(bundleName);
    return it == dependencies.end() ? std::vector<std::string>() : it->second;
}

// [Unloading]

void AssetBundleManager::UnloadAssetBundle(const std::string& bundleName) {
    // Gives the same name as at load time only while the manifest and the active variants are
    // unchanged.
    std::string name = RemapVariantName(bundleName);
    UnloadAssetBundleInternal(name);
    UnloadDependencies(name);
}

// Gives back one reference. The bundle is found through GetLoadedAssetBundle(), so one that has a
// recorded error or waits for a dependency is left as it is.
void AssetBundleManager::UnloadAssetBundleInternal(const std::string& bundleName) {
    std::string error;
    auto bundle = GetLoadedAssetBundle(bundleName, error);
    if (!bundle) return;
    // Going from 2 to 1 leaves the bundle open for its other holder; going from 1 to 0 closes it
    // and drops its entry.
    if (--bundle->m_ReferencedCount == 0) {
        bundle->OnUnload();
        State().m_LoadedAssetBundles.erase(bundleName);
        Log(LogType::Info, bundleName + " has been unloaded successfully");
    }
}

void AssetBundleManager::UnloadDependencies(const std::string& bundleName) {
    auto& s = State();
    auto it = s.m_Dependencies.find(bundleName);
    if (it == s.m_Dependencies.end()) return;
    // Taken out first: unloading a dependency must not meet this entry half-used.
    std::vector<std::string> dependencies = std::move(it->second);
    s.m_Dependencies.erase(it);
    // Each dependency loses one reference, so one that other bundles also hold stays open while
    // its count is above zero.
    for (const auto& dependency : dependencies) UnloadAssetBundleInternal(dependency);
}

// Drops the bundle whatever its reference count. Its dependencies and their recorded list are not
// touched.
void AssetBundleManager::DeleteAllLoaded(const std::string& bundleName) {
    std::string error;
    if (auto bundle = GetLoadedAssetBundle(bundleName, error)) bundle->OnUnload();
    State().m_LoadedAssetBundles.erase(bundleName);
}

// Closes bundles without regard to reference counts, sparing the platform's manifest bundle and
// the listed names. Names are compared whole, so a variant has to be listed with its suffix.
void AssetBundleManager::UnloadAllWithIngoreList(const std::vector<std::string>& list) {
    auto& s = State();
    std::string platformName = Utility::GetPlatformName();
    // The names are copied first because an unload listener may change the table, which would
    // upset a loop running over it directly.
    std::vector<std::string> names;
    for (const auto& [name, bundle] : s.m_LoadedAssetBundles) names.push_back(name);
    for (const auto& name : names) {
        if (name == platformName) continue;
        if (std::ranges::find(list, name) != list.end()) continue;
        auto it = s.m_LoadedAssetBundles.find(name);
        if (it == s.m_LoadedAssetBundles.end()) continue;  // an unload listener took it already
        Debuger::Log("unloading: " + name);
        // Holds the bundle alive past the erase. Erasing before OnUnload() means a listener that
        // looks the name up finds it gone.
        auto bundle = it->second;
        s.m_LoadedAssetBundles.erase(it);
        bundle->OnUnload();
    }
    // Spared bundles lose their lists too; from here on GetLoadedAssetBundle() judges them by
    // themselves.
    s.m_Dependencies.clear();
}

void AssetBundleManager::DownloadNewVersionIfNeeds(const std::string& bundleName) {
    if (!HasNewVersion(bundleName)) return;
    Debuger::Log(bundleName + " has new version");
    // The reference goes back before the new request, because LoadAssetBundle() would merely count
    // up a bundle that is still loaded and fetch nothing.
    UnloadAssetBundle(bundleName);
    LoadAssetBundle(bundleName);
}

// [Per-frame step]

void AssetBundleManager::Update() {
    auto& s = State();
    size_t i = 0;
    int speed = 0;
    float progress = 0;
    // Walks by index and reads the size anew each time, since a step may append operations; those
    // are then stepped in this same pass.
    while (i < s.m_InProgressOperations.size()) {
        // A shared copy, so the operation outlives its removal from the list and any regrowth of
        // the vector during Step().
        AssetBundleLoadOperationPtr operation = s.m_InProgressOperations[i];
        if (operation->Step()) {
            speed += operation->GetSpeed();
            progress += operation->GetProgress();
            ++i;
        } else {
            // The next operation slides into slot i, so i must not advance here or that one would
            // miss its step this frame.
            s.m_InProgressOperations.erase(s.m_InProgressOperations.begin() + static_cast<std::ptrdiff_t>(i));
            ProcessFinishedOperation(operation);
            // Finished means it needs no more steps: an asset or scene operation counts as soon as
            // its request has started, even if IsDone() is still false.
            ++s.downloadingFinishedCount;
        }
    }
    int count = static_cast<int>(s.m_InProgressOperations.size()) + s.downloadingFinishedCount;
    // Guards the division below; an idle manager with no finished operations sends no progress
    // event.
    if (count > 0) {
        // Every operation weighs the same, whatever its size. With two finished and two running at
        // 0.5 and 0, the total is (0.5 + 2) / 4 = 0.625.
        float total = (progress + static_cast<float>(s.downloadingFinishedCount)) / static_cast<float>(count);
        // Listeners run before the queue is tested for being empty, so one that queues more work
        // here keeps the batch open.
        s.onProgress.Invoke(total, speed);
        // A transfer reports all its bytes a frame before it has finished (and recorded its cache
        // state or its error): the batch is over only when nothing is left running, so it completes once.
        s.progressOver = total == 1.0f && s.m_InProgressOperations.empty();
    }
    // Without a listener the flag and the count stay as they are, so one added later still gets
    // the event on a following frame. Clearing the count afterwards starts the next batch from
    // zero.
    if (s.progressOver && s.onComplete.GetListenerCount() > 0) {
        s.onComplete.Invoke();
        s.progressOver = false;
        s.downloadingFinishedCount = 0;
    }
}

// Files the result of a bundle download. Other operations keep their own results and need nothing
// here.
void AssetBundleManager::ProcessFinishedOperation(const AssetBundleLoadOperationPtr& operation) {
    auto download = std::dynamic_pointer_cast<AssetBundleDownloadOperation>(operation);
    if (!download) return;
    auto& s = State();
    const std::string& name = download->assetBundleName;
    // Success takes both an empty error and a bundle. A download that reports no error but brings
    // no bundle is treated as a failure, with a text made up below.
    if (download->error.empty() && download->assetBundle) {
        auto it = s.m_LoadedAssetBundles.find(name);
        if (it == s.m_LoadedAssetBundles.end()) {
            s.m_LoadedAssetBundles.emplace(name, download->assetBundle);
        } else {
            // A newer copy of a bundle still in use: what was loaded from the old one stays usable.
            if (it->second->m_AssetBundle) it->second->m_AssetBundle->Unload(false);
            it->second = download->assetBundle;
        }
    } else {
        std::string error =
            download->error.empty() ? name + " is not a valid asset bundle." : download->error;
        std::string message =
            "Failed downloading bundle " + name + " from " + download->GetSourceURL() + ": " + error;
        // The whole message, source address included, is what GetLoadedAssetBundle() later passes
        // to the waiting operations.
        s.m_DownloadingErrors[name] = message;
        Log(LogType::Error, message);
    }
    // Done after success and failure alike: a name left here would make LoadAssetBundleInternal()
    // join a download that no longer runs, and the bundle could never be requested again.
    std::erase(s.m_DownloadingBundles, name);
}

// Picks the listed variant of a bundle that suits the active variants best. Only the part before
// the first dot of the request counts: with "hd" before "sd" active and both listed, "ui" and
// "ui.sd" both give "ui.hd".
std::string AssetBundleManager::RemapVariantName(const std::string& bundleName) {
    auto& s = State();
    if (!s.m_AssetBundleManifest) return bundleName;
    std::string baseName = bundleName.substr(0, bundleName.find('.'));
    const auto& variants = s.m_ActiveVariants;
    // -1 stands for "no candidate with this base name yet", SIZE_MAX for "no active variant
    // matched yet"; the two are told apart after the loop.
    int bestFit = -1;
    size_t bestVariantIndex = SIZE_MAX;
    std::vector<std::string> bundlesWithVariant = s.m_AssetBundleManifest->GetAllAssetBundlesWithVariant();
    for (size_t i = 0; i < bundlesWithVariant.size(); ++i) {
        const std::string& candidate = bundlesWithVariant[i];
        size_t dot = candidate.find('.');
        if (candidate.substr(0, dot) != baseName) continue;
        // Split at the first dot, so "ui.hd.x" has the base name "ui" and the variant "hd.x".
        std::string variant = dot == std::string::npos ? std::string() : candidate.substr(dot + 1);
        auto found = std::ranges::find(variants, variant);
        // The first match stands in when no active variant fits.
        if (bestFit == -1) bestFit = static_cast<int>(i);
        if (found != variants.end()) {
            size_t index = static_cast<size_t>(found - variants.begin());
            // A lower index is a higher priority. With "hd", "sd" active and "ui.sd" listed first,
            // index 1 is taken, then "ui.hd" replaces it with index 0. Equal indexes keep the
            // earlier candidate.
            if (index < bestVariantIndex) {
                bestVariantIndex = index;
                bestFit = static_cast<int>(i);
            }
        }
    }
    // The manifest lists no variant of this bundle, so the name is used as it came, suffix
    // included.
    if (bestFit == -1) return bundleName;
    if (bestVariantIndex == SIZE_MAX)
        Log(LogType::Warning,
            "Ambigious asset bundle variant chosen because there was no matching active variant: " +
                bundlesWithVariant[static_cast<size_t>(bestFit)]);
    return bundlesWithVariant[static_cast<size_t>(bestFit)];
}

// Errors are written in every mode; warnings and plain messages only under LogMode::All.
void AssetBundleManager::Log(LogType logType, const std::string& text) {
    std::string line = "[AssetBundleManager] " + text;
    if (logType == LogType::Error) {
        Debug::LogError(line);
    } else if (logMode() == LogMode::All) {
        if (logType == LogType::Warning)
            Debug::LogWarning(line);
        else
            Debug::Log(line);
    }
}

}  // namespace AssetBundles
