#pragma once
// Loads one asset once its bundle and the bundle's dependencies are in.
#include <string>

#include "content/bundles/AssetBundleLoadAssetOperation.h"
#include "platform/bundle/AssetBundleRequest.h"

namespace AssetBundles {

class AssetBundleLoadAssetOperationFull : public AssetBundleLoadAssetOperation {
public:
    AssetBundleLoadAssetOperationFull(std::string bundleName, std::string assetName, AssetKind type);

    using AssetBundleLoadAssetOperation::GetAsset;
    std::shared_ptr<Asset> GetAsset() override;
    bool Step() override;
    bool IsDone() override;

    // The failure of the bundle or of one of its dependencies; empty otherwise.
    const std::string& downloadingError() const { return m_DownloadingError; }

protected:
    std::string m_AssetBundleName;
    std::string m_AssetName;
    std::string m_DownloadingError;
    AssetKind m_Type;
    AssetBundleRequestPtr m_Request;
};

}  // namespace AssetBundles
