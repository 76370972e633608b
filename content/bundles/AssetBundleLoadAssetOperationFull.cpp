#include "content/bundles/AssetBundleLoadAssetOperationFull.h"

#include "content/bundles/AssetBundleManager.h"
#include "platform/bundle/AssetBundle.h"

namespace AssetBundles {

AssetBundleLoadAssetOperationFull::AssetBundleLoadAssetOperationFull(std::string bundleName,
                                                                     std::string assetName, AssetKind type)
    : m_AssetBundleName(std::move(bundleName)), m_AssetName(std::move(assetName)), m_Type(type) {}

std::shared_ptr<Asset> AssetBundleLoadAssetOperationFull::GetAsset() {
    if (m_Request && m_Request->isDone) return m_Request->asset;
    return nullptr;
}

bool AssetBundleLoadAssetOperationFull::Step() {
    if (m_Request) return false;
    // A recorded failure ends the operation for good: a later ResetProgress() must not turn it
    // back into a load that waits for ever and holds the next batch below 1.
    if (!m_DownloadingError.empty()) return false;
    auto bundle = AssetBundleManager::GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
    if (bundle) {
        if (bundle->m_AssetBundle) m_Request = bundle->m_AssetBundle->LoadAssetAsync(m_AssetName, m_Type);
        if (!m_Request) m_DownloadingError = m_AssetBundleName + " has no open archive";
        return false;
    }
    return m_DownloadingError.empty();
}

bool AssetBundleLoadAssetOperationFull::IsDone() {
    if (m_Request) return m_Request->isDone;
    return !m_DownloadingError.empty();
}

}  // namespace AssetBundles
