#pragma once
// A bundle the manager holds open, with the number of users that asked for it.
#include <memory>

#include "platform/ui/UIEvent.h"

class AssetBundle;

namespace AssetBundles {

class LoadedAssetBundle {
public:
    explicit LoadedAssetBundle(std::shared_ptr<AssetBundle> assetBundle);

    std::shared_ptr<AssetBundle> m_AssetBundle;
    int m_ReferencedCount = 1;
    // Run after the archive has been closed.
    UIEvent<> unload;

    // Closes the archive together with every object loaded from it, then tells the listeners.
    void OnUnload();
};

}  // namespace AssetBundles
