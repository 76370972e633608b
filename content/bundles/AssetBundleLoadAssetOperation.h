#pragma once
// A pending load of one asset from a bundle. Wait on it, then ask GetAsset<T>(): nothing until
// the asset has loaded, and nothing at all when the bundle failed.
#include <memory>

#include "content/bundles/AssetBundleLoadOperation.h"
#include "platform/core/Asset.h"

namespace AssetBundles {

class AssetBundleLoadAssetOperation : public AssetBundleLoadOperation {
public:
    virtual std::shared_ptr<Asset> GetAsset() = 0;
    template <class T>
    std::shared_ptr<T> GetAsset() {
        return std::dynamic_pointer_cast<T>(GetAsset());
    }
};

using AssetBundleLoadAssetOperationPtr = std::shared_ptr<AssetBundleLoadAssetOperation>;

}  // namespace AssetBundles
