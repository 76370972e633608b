#pragma once
// A bundle download through WWWAB (from the server, or from the cache when it holds the version
// asked for), with a download speed sampled every SPEED_CHECK_INTERVAL seconds of real time.
#include <cstdint>
#include <memory>
#include <string>

#include "content/bundles/AssetBundleDownloadOperation.h"

class WWWAB;

namespace AssetBundles {

class AssetBundleDownloadFromWebOperation : public AssetBundleDownloadOperation {
public:
    static constexpr float SPEED_CHECK_INTERVAL = 0.1f;

    // `www` must not be null (std::invalid_argument naming "www"); its request is sent here.
    AssetBundleDownloadFromWebOperation(std::string assetBundleName, std::unique_ptr<WWWAB> www);
    ~AssetBundleDownloadFromWebOperation() override;

    bool Step() override;
    int GetSpeed() override;
    float GetProgress() override;
    std::string GetSourceURL() override { return m_Url; }

    // The transfer while it runs; null once the download has finished.
    const WWWAB* www() const { return m_WWW.get(); }

protected:
    bool downloadIsDone() override;
    void FinishDownload() override;

private:
    std::unique_ptr<WWWAB> m_WWW;
    std::string m_Url;
    uint64_t lastData = 0;
    int speed = 0;
    float time = 0;
};

}  // namespace AssetBundles
