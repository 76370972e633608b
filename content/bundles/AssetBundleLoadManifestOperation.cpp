#include "content/bundles/AssetBundleLoadManifestOperation.h"

#include "content/bundles/AssetBundleManager.h"
#include "platform/bundle/AssetBundleManifest.h"

namespace AssetBundles {

bool AssetBundleLoadManifestOperation::Step() {
    bool waiting = AssetBundleLoadAssetOperationFull::Step();
    if (m_Request && m_Request->isDone) {
        if (auto manifest = GetAsset<AssetBundleManifest>()) {
            AssetBundleManager::set_AssetBundleManifestObject(std::move(manifest));
            AssetBundleManager::set_ManifestLoadError("");
        } else if (!AssetBundleManager::AssetBundleManifestObject()) {
            AssetBundleManager::set_ManifestLoadError(m_AssetBundleName + " holds no readable " +
                                                      m_AssetName);
        }
        return false;
    }
    // Once the asset request runs, keep stepping until it is done so the manifest gets stored.
    if (waiting || m_Request != nullptr) return true;
    // The bundle itself failed; a manifest object loaded earlier in the run stays in force.
    if (!AssetBundleManager::AssetBundleManifestObject())
        AssetBundleManager::set_ManifestLoadError(m_DownloadingError);
    return false;
}

}  // namespace AssetBundles
