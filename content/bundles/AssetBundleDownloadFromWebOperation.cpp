/*
 * Runs one WWWAB transfer as a download operation. The constructor sends the request, Step samples
 * the speed before handing on to the base class, and FinishDownload turns the result into a loaded
 * bundle or an error and releases the transfer. From then on m_WWW is null, and the other methods
 * read that as finished.
 */
#include "content/bundles/AssetBundleDownloadFromWebOperation.h"

#include <cmath>
#include <stdexcept>

#include "content/bundles/WWWAB.h"
#include "platform/core/Time.h"

namespace AssetBundles {

AssetBundleDownloadFromWebOperation::AssetBundleDownloadFromWebOperation(std::string assetBundleName,
                                                                         std::unique_ptr<WWWAB> www)
    : AssetBundleDownloadOperation(std::move(assetBundleName)), m_WWW(std::move(www)) {
    if (!m_WWW) throw std::invalid_argument("www");
    // Copied because GetSourceURL must still answer after the transfer has been released.
    m_Url = m_WWW->url;
    time = Time::realtimeSinceStartup();
    m_WWW->Send();
}

AssetBundleDownloadFromWebOperation::~AssetBundleDownloadFromWebOperation() {
    if (m_WWW) m_WWW->Dispose();
}

bool AssetBundleDownloadFromWebOperation::Step() {
    if (m_WWW) {
        float now = Time::realtimeSinceStartup();
        if (now - time > SPEED_CHECK_INTERVAL) {
            uint64_t bytes = m_WWW->downloadedBytes();
            // A restarted transfer counts from zero again; it is not negative speed.
            double delta =
                bytes >= lastData ? static_cast<double>(bytes - lastData) : static_cast<double>(bytes);
            // Bytes per second, rounded up: 1000 bytes in 0.125 s give 8000, and 1 byte in 0.3 s
            // gives 4, so a slow transfer does not show as zero.
            speed = static_cast<int>(std::ceil(delta / static_cast<double>(now - time)));
            lastData = bytes;
            time = now;
        }
    }
    return AssetBundleDownloadOperation::Step();
}

bool AssetBundleDownloadFromWebOperation::downloadIsDone() {
    return !m_WWW || m_WWW->isDone();
}

void AssetBundleDownloadFromWebOperation::FinishDownload() {
    if (!m_WWW) return;
    error = m_WWW->error();
    if (error.empty()) {
        auto bundle = m_WWW->assetBundle();
        if (!bundle)
            error = assetBundleName + " is not a valid asset bundle.";
        else
            assetBundle = std::make_shared<LoadedAssetBundle>(std::move(bundle));
    }
    // The bundle and the error text must be taken before this, since the transfer is gone
    // afterwards.
    m_WWW->Dispose();
    m_WWW.reset();
}

int AssetBundleDownloadFromWebOperation::GetSpeed() {
    return m_WWW ? speed : 0;
}

float AssetBundleDownloadFromWebOperation::GetProgress() {
    // With the transfer released, only the operation's done flag tells whether it has finished.
    if (!m_WWW) return done ? 1.0f : 0.0f;
    if (m_WWW->isLocal) return 1.0f;
    return m_WWW->webRequest ? m_WWW->progress() : 0.0f;
}

}  // namespace AssetBundles
