#pragma once
// A bundle on its way in: when the transfer is done, FinishDownload() fills `assetBundle` or
// `error`, and the manager's per-frame step takes the result.
#include <memory>
#include <string>

#include "content/bundles/AssetBundleLoadOperation.h"
#include "content/bundles/LoadedAssetBundle.h"

namespace AssetBundles {

class AssetBundleDownloadOperation : public AssetBundleLoadOperation {
public:
    explicit AssetBundleDownloadOperation(std::string assetBundleName)
        : assetBundleName(std::move(assetBundleName)) {}

    bool Step() override;
    bool IsDone() override { return done; }
    virtual std::string GetSourceURL() = 0;

    std::string assetBundleName;
    std::shared_ptr<LoadedAssetBundle> assetBundle;
    // Empty when the download succeeded.
    std::string error;

protected:
    virtual bool downloadIsDone() = 0;
    virtual void FinishDownload() = 0;

    bool done = false;
};

}  // namespace AssetBundles
