#pragma once
// Loads a scene through the scene manager once its bundle and the bundle's dependencies are in.
// A failed bundle ends the operation without loading anything.
#include <string>

#include "content/bundles/AssetBundleLoadOperation.h"
#include "platform/core/SceneManager.h"

namespace AssetBundles {

class AssetBundleLoadLevelOperation : public AssetBundleLoadOperation {
public:
    AssetBundleLoadLevelOperation(std::string assetbundleName, std::string levelName, bool isAdditive);

    bool Step() override;
    bool IsDone() override;

    const std::string& downloadingError() const { return m_DownloadingError; }
    // The scene load, once started.
    const AsyncOperationPtr& request() const { return m_Request; }

protected:
    std::string m_AssetBundleName;
    std::string m_LevelName;
    bool m_IsAdditive;
    std::string m_DownloadingError;
    AsyncOperationPtr m_Request;
};

}  // namespace AssetBundles
