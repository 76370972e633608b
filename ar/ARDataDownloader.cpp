#include "ar/ARDataDownloader.h"

#include <utility>

ARDataDownloader::ARDataDownloader(std::string address) : url(std::move(address)) {}

float ARDataDownloader::Progress(uint64_t received, int64_t total) {
    if (total <= 0) return 0;
    return static_cast<float>(received) / static_cast<float>(total);
}

void ARDataDownloader::Download() {
    receivedBytes = 0;
    // Copies, so that the network thread never reads a callback the main thread may replace.
    auto onDownloading = OnDownloading;
    auto onDownloaded = OnDownloaded;
    auto onFailed = OnFailed;
    std::atomic<int64_t>* received = &receivedBytes;
    m_client.DownloadDataAsync(
        url,
        [received, onDownloading](uint64_t bytes, int64_t total) {
            *received = static_cast<int64_t>(bytes);
            if (onDownloading) onDownloading(Progress(bytes, total));
        },
        [onDownloaded, onFailed](const std::string& error, std::vector<uint8_t> bytes) {
            if (!error.empty()) {
                if (onFailed) onFailed(error);
                return;
            }
            if (onDownloaded) onDownloaded(std::move(bytes));
        });
}
