#pragma once
// Fetches one tracking data package into a file, never into memory: a package can be large, and
// the unpacking reads it from there.
//
//   ARDataDownloader downloader(Constants::AR_DATA_URL() + "/M7001AR.k",
//                               ARDataManager::GetPackageDownloadPath("M7001AR"));
//   downloader.OnDownloading = [](float v) { ... };                  // 0..1
//   downloader.OnDownloaded = [](const std::string& packagePath) { ... };
//   downloader.OnFailed = [](const std::string& error) { ... };      // network, status, limits
//   downloader.Download();
//   ... downloader.Update() every frame ...
//
// Limits, each ending the download with OnFailed: no byte for `stallTimeout` seconds ("Request
// timeout"), the whole package not there after `timeout` seconds ("Request timeout"), more than
// `maxBytes` announced or received. A failed download leaves no file. The callbacks run on the
// main thread, from Update. Destroying the downloader cancels the transfer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class WebRequest;
class PackageFileHandler;

class ARDataDownloader {
public:
    // Seconds without a byte before the download gives up.
    static constexpr int kStallTimeout = 30;
    // Seconds for the whole package: a server that drips a byte now and then must not keep the
    // overlay for ever. At 3.5 Mbit/s the largest package still fits.
    static constexpr int kTimeout = 600;
    // The largest package taken: far above any edition's data, well below what a device can spare.
    static constexpr int64_t kMaxPackageBytes = int64_t{256} << 20;

    ARDataDownloader(std::string address, std::string packagePath);
    ~ARDataDownloader();
    ARDataDownloader(const ARDataDownloader&) = delete;
    ARDataDownloader& operator=(const ARDataDownloader&) = delete;

    std::string url;
    std::string packagePath;
    // Read when the download starts.
    int stallTimeout = kStallTimeout;
    int timeout = kTimeout;
    int64_t maxBytes = kMaxPackageBytes;

    std::function<void(float)> OnDownloading;
    std::function<void(const std::string&)> OnDownloaded;
    std::function<void(const std::string&)> OnFailed;
    int64_t receivedBytes = 0;

    void Download();
    // Main thread, once a frame: reports progress and, once the transfer has ended, its outcome.
    void Update();
    // Stops the transfer without a notification.
    void Cancel();
    bool IsBusy() const { return m_request != nullptr; }

    // received ÷ total, or 0 while the total is not known.
    static float Progress(uint64_t received, int64_t total);

private:
    void Finish(std::string error);

    std::shared_ptr<WebRequest> m_request;
    std::shared_ptr<PackageFileHandler> m_handler;
    std::string m_refusal;  // why the download was stopped here rather than by the network
    float m_reported = -1;
};
