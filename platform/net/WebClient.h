#pragma once
// A plain web client: whole downloads into memory, with notifications on the engine's network
// thread (not the main thread). Callers that touch engine state from a notification must pass it
// through a queue of their own.
//
//   WebClient client;
//   client.Timeout = 15000;
//   client.DownloadDataAsync(url, [](uint64_t received, int64_t total) { ... },
//                            [](const std::string& error, std::vector<uint8_t> bytes) { ... });
//
// Timeout (ms) is the longest wait for the server: to connect, for the answer, and between two
// blocks of the body; 0 waits for ever. onCompleted gets an empty error and the body on success;
// otherwise the error ("Request timeout", "Request cancelled", "HTTP/1.1 404 Not Found", ...) and
// no bytes. Start downloads on the main thread (they run on that engine's network thread);
// CancelAsync may be called from any thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NetCore;
class NetTransfer;

class WebClient {
public:
    using ProgressCallback = std::function<void(uint64_t received, int64_t total)>;
    using CompletedCallback = std::function<void(const std::string& error, std::vector<uint8_t> bytes)>;

    WebClient();
    // Cancels what still runs and waits for its last notification (unless called from one).
    virtual ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    int Timeout = 100000;

    void DownloadDataAsync(const std::string& url, ProgressCallback onProgress,
                           CompletedCallback onCompleted);
    void CancelAsync();
    bool IsBusy() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
