#pragma once
// Fetches one tracking data package into memory with the 15 s web client. Every notification
// arrives on the network thread: the callbacks must not touch engine state themselves.
//
//   auto downloader = std::make_unique<ARDataDownloader>(Constants::AR_DATA_URL() + "/M7001AR.k");
//   downloader->OnDownloading = [](float v) { ... };              // 0..1
//   downloader->OnDownloaded = [](std::vector<uint8_t> bytes) { ... };
//   downloader->OnFailed = [](const std::string& error) { ... };  // network, HTTP status, time-out
//   downloader->Download();
//
// Destroying the downloader cancels the transfer and waits for a notification under way.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/WebClientX.h"

class ARDataDownloader {
public:
    explicit ARDataDownloader(std::string address);

    std::string url;
    std::function<void(float)> OnDownloading;
    std::function<void(std::vector<uint8_t>)> OnDownloaded;
    std::function<void(const std::string&)> OnFailed;
    std::atomic<int64_t> receivedBytes{0};

    // Starts the transfer (main thread); the callbacks are taken as they are now.
    void Download();
    bool IsBusy() const { return m_client.IsBusy(); }

    // received ÷ total, or 0 while the total is not known.
    static float Progress(uint64_t received, int64_t total);

private:
    WebClientX m_client;
};
