#include "content/AssetBundleLoadManifestOperation.h"

#include "content/AssetBundleManager.h"
#include "platform/bundle/AssetBundleManifest.h"

namespace AssetBundles {

bool AssetBundleLoadManifestOperation::Step() {
    bool waiting = AssetBundleLoadAssetOperationFull::Step();
    if (m_Request && m_Request->isDone) {
        if (auto manifest = GetAsset<AssetBundleManifest>())
            AssetBundleManager::set_AssetBundleManifestObject(std::move(manifest));
        return false;
    }
    // Once the asset request runs, keep stepping until it is done so the manifest gets stored.
    return waiting || m_Request != nullptr;
}

}  // namespace AssetBundles
