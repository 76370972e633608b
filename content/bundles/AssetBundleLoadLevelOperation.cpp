/*
 * Waits step by step for a bundle and its recorded dependencies, then starts the scene load.
 * Step() answers false as soon as the load has begun, so from then on only IsDone() follows the
 * scene; it also turns true on a recorded failure.
 */
#include "content/bundles/AssetBundleLoadLevelOperation.h"

#include "content/bundles/AssetBundleManager.h"
#include "framework/Debuger.h"

namespace AssetBundles {

AssetBundleLoadLevelOperation::AssetBundleLoadLevelOperation(std::string assetbundleName,
                                                             std::string levelName, bool isAdditive)
    : m_AssetBundleName(std::move(assetbundleName)),
      m_LevelName(std::move(levelName)),
      m_IsAdditive(isAdditive) {}

bool AssetBundleLoadLevelOperation::Step() {
    if (m_Request) return false;
    // As for assets: a recorded failure stays, so the operation never waits again.
    if (!m_DownloadingError.empty()) return false;
    auto bundle = AssetBundleManager::GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
    if (bundle) {
        Debuger::Log("Loading level " + m_AssetBundleName + ":" + m_LevelName);
        m_Request = SceneManager::LoadSceneAsync(
            m_LevelName, m_IsAdditive ? LoadSceneMode::Additive : LoadSceneMode::Single);
        return false;
    }
    // With no bundle, an empty error means "still on its way" and keeps the operation stepping.
    return m_DownloadingError.empty();
}

bool AssetBundleLoadLevelOperation::IsDone() {
    if (m_Request) return m_Request->isDone;
    return !m_DownloadingError.empty();
}

}  // namespace AssetBundles
