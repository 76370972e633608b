/*
 * Downloads whole bodies into memory and reports through two callbacks. DownloadDataAsync wraps
 * the callbacks in a ClientSink, gives that to a NetTransfer, lists the transfer in State and
 * submits it; the sink then does the rest on the network thread. State is shared by the client and
 * its sinks, so it can outlive the client. A transfer must be listed before it is submitted,
 * because Finish removes it and the destructor waits for the list to empty.
 */
#include "platform/net/WebClient.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/net/NetService.h"

// Shared between the caller's threads and the network thread, behind its own mutex.
struct WebClient::State {
    std::mutex mutex;
    std::condition_variable idle;
    // Forms a ring while a download runs: State holds the transfer, which owns the sink, which
    // holds State. Finish breaks it by erasing the entry.
    std::vector<std::shared_ptr<NetTransfer>> running;
    int notifying = 0;  // completions whose callback has not returned yet
    std::weak_ptr<NetCore> core;
};

namespace {

class ClientSink : public TransferSink {
public:
    ClientSink(std::shared_ptr<WebClient::State> state, WebClient::ProgressCallback onProgress,
               WebClient::CompletedCallback onCompleted)
        : m_state(std::move(state)),
          m_onProgress(std::move(onProgress)),
          m_onCompleted(std::move(onCompleted)) {}

    // The sink is built before the transfer that owns it, so the pointer comes later; it is
    // compared, not dereferenced.
    void SetTransfer(NetTransfer* transfer) { m_transfer = transfer; }

    void HeadersReceived(long, const HttpHeaders&, int64_t contentLength) override {
        m_total = contentLength;
    }

    bool Write(const uint8_t* data, size_t size, std::string&) override {
        m_body.insert(m_body.end(), data, data + size);
        if (m_onProgress) m_onProgress(m_body.size(), m_total);
        return true;
    }

    void Finish(const TransferOutcome& outcome) override {
        std::string error = outcome.cancelled ? "Request cancelled" : outcome.ErrorText();
        // An error status can come with a body too; a 404 page is dropped here.
        if (!error.empty()) m_body.clear();
        {
            // No longer busy once the completion is being told.
            std::lock_guard lock(m_state->mutex);
            std::erase_if(m_state->running, [&](auto& t) { return t.get() == m_transfer; });
            // Raised under the same lock that shrinks the list, so the destructor cannot see both
            // at zero while onCompleted is still to run.
            ++m_state->notifying;
        }
        // Runs without the lock, so the callback may call IsBusy or CancelAsync on the client.
        if (m_onCompleted) m_onCompleted(error, std::move(m_body));
        // Let go of the app's callbacks before the client may go away.
        m_onProgress = nullptr;
        m_onCompleted = nullptr;
        std::lock_guard lock(m_state->mutex);
        --m_state->notifying;
        m_state->idle.notify_all();
    }

private:
    std::shared_ptr<WebClient::State> m_state;
    WebClient::ProgressCallback m_onProgress;
    WebClient::CompletedCallback m_onCompleted;
    NetTransfer* m_transfer = nullptr;
    std::vector<uint8_t> m_body;
    int64_t m_total = -1;
};

}  // namespace

WebClient::WebClient() : m_state(std::make_shared<State>()) {}

WebClient::~WebClient() {
    CancelAsync();
    std::shared_ptr<NetCore> core = m_state->core.lock();
    if (core && core->OnNetworkThread()) return;  // inside a notification: waiting would never end
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [&] { return m_state->running.empty() && m_state->notifying == 0; });
}

void WebClient::DownloadDataAsync(const std::string& url, ProgressCallback onProgress,
                                  CompletedCallback onCompleted) {
    if (!Engine::HasCurrent()) {
        // This completion runs on the calling thread, before the method returns.
        if (onCompleted) onCompleted("No engine is running", {});
        return;
    }
    std::shared_ptr<NetCore> core = Engine::Current().Service<NetService>().Core();
    auto sink = std::make_unique<ClientSink>(m_state, std::move(onProgress), std::move(onCompleted));
    ClientSink* rawSink = sink.get();
    TransferOptions options;
    options.url = url;
    options.idleTimeoutMs = Timeout > 0 ? Timeout : 0;
    auto transfer = std::make_shared<NetTransfer>(std::move(options), std::move(sink));
    rawSink->SetTransfer(transfer.get());
    {
        std::lock_guard lock(m_state->mutex);
        m_state->core = core;
        m_state->running.push_back(transfer);
    }
    core->Submit(transfer);
}

void WebClient::CancelAsync() {
    std::vector<std::shared_ptr<NetTransfer>> running;
    std::shared_ptr<NetCore> core;
    {
        std::lock_guard lock(m_state->mutex);
        // The copies keep the transfers alive if Finish erases them while they are being
        // cancelled.
        running = m_state->running;
        core = m_state->core.lock();
    }
    for (auto& t : running) {
        if (core)
            core->Cancel(t);
        else
            t->RequestCancel();
    }
}

bool WebClient::IsBusy() const {
    std::lock_guard lock(m_state->mutex);
    return !m_state->running.empty();
}
