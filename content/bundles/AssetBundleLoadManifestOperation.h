#pragma once
// Loads the manifest object from the platform manifest bundle and hands it to the manager.
#include "content/bundles/AssetBundleLoadAssetOperationFull.h"

namespace AssetBundles {

class AssetBundleLoadManifestOperation : public AssetBundleLoadAssetOperationFull {
public:
    AssetBundleLoadManifestOperation(std::string bundleName, std::string assetName, AssetKind type)
        : AssetBundleLoadAssetOperationFull(std::move(bundleName), std::move(assetName), type) {}

    bool Step() override;
};

}  // namespace AssetBundles
