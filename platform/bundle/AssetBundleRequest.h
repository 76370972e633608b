#pragma once
// The operation of an asynchronous asset load from a bundle; it completes at the start of the
// next frame. `asset` is null when the bundle has no such asset or was unloaded meanwhile.
#include <memory>
#include <vector>

#include "platform/core/Asset.h"

class AssetBundleRequest {
public:
    bool isDone = false;
    float progress = 0;
    std::shared_ptr<Asset> asset;
    std::vector<std::shared_ptr<Asset>> allAssets;
    bool IsDone() const { return isDone; }
    template <class T>
    std::shared_ptr<T> GetAsset() const {
        return std::dynamic_pointer_cast<T>(asset);
    }
};
using AssetBundleRequestPtr = std::shared_ptr<AssetBundleRequest>;
