#pragma once
// The network thread of one engine: a curl multi handle driven by its own loop, so transfers run
// at network speed whatever the frame rate. Started by the first transfer, stopped by Stop() (or
// the destructor), which ends every transfer still running as cancelled.
//
// Threads: m_mutex guards m_incoming, m_stopping and the thread start; everything else belongs
// to the network thread. Submit, Cancel and Stop may be called from any thread but the network
// thread (Cancel is fine there too).
#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/NetTransfer.h"

class NetCore {
public:
    NetCore();
    ~NetCore();
    NetCore(const NetCore&) = delete;
    NetCore& operator=(const NetCore&) = delete;

    void Submit(std::shared_ptr<NetTransfer> transfer);
    void Cancel(const std::shared_ptr<NetTransfer>& transfer);
    void Stop();
    bool OnNetworkThread() const { return std::this_thread::get_id() == m_threadId.load(); }

private:
    void Run();

    CURLM* m_multi = nullptr;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<NetTransfer>> m_incoming;
    bool m_stopping = false;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId;
};
