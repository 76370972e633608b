#include "platform/net/NetCore.h"

#include <algorithm>
#include <chrono>
#include <utility>

static void GlobalInit() {
    // curl's process-wide set-up, done once whatever the number of engines.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

NetCore::NetCore() {
    GlobalInit();
    m_multi = curl_multi_init();
    // A batch of many bundles from one server: a few connections kept warm and reused beat one
    // new connection per bundle (servers give each connection a worker of their own).
    if (m_multi) curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
}

NetCore::~NetCore() {
    Stop();
    if (m_multi) curl_multi_cleanup(m_multi);
}

void NetCore::Submit(std::shared_ptr<NetTransfer> transfer) {
    bool accepted = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping && m_multi) {
            m_incoming.push_back(transfer);
            accepted = true;
            if (!m_thread.joinable()) {
                m_thread = std::thread([this] { Run(); });
                m_threadId = m_thread.get_id();
            }
        }
    }
    if (!accepted) {
        // Too late: the engine is going away.
        transfer->RequestCancel();
        transfer->End(nullptr, CURLE_ABORTED_BY_CALLBACK);
        return;
    }
    curl_multi_wakeup(m_multi);
}

void NetCore::Cancel(const std::shared_ptr<NetTransfer>& transfer) {
    if (!transfer) return;
    transfer->RequestCancel();
    if (m_multi) curl_multi_wakeup(m_multi);
}

void NetCore::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_multi) curl_multi_wakeup(m_multi);
    if (m_thread.joinable() && !OnNetworkThread()) m_thread.join();
}

void NetCore::Run() {
    m_threadId = std::this_thread::get_id();
    std::vector<std::shared_ptr<NetTransfer>> active;
    for (;;) {
        std::vector<std::shared_ptr<NetTransfer>> incoming;
        bool stopping;
        {
            std::lock_guard lock(m_mutex);
            incoming.swap(m_incoming);
            stopping = m_stopping;
        }
        if (stopping) {
            for (auto* list : {&active, &incoming})
                for (auto& t : *list) {
                    t->RequestCancel();
                    t->End(m_multi, CURLE_ABORTED_BY_CALLBACK);
                }
            return;
        }
        for (auto& t : incoming)
            if (t->Begin(m_multi)) active.push_back(std::move(t));

        int running = 0;
        curl_multi_perform(m_multi, &running);

        // Copy the results out first: removing a handle invalidates the messages.
        std::vector<std::pair<NetTransfer*, CURLcode>> finished;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m_multi, &left))
            if (msg->msg == CURLMSG_DONE)
                finished.emplace_back(NetTransfer::FromHandle(msg->easy_handle), msg->data.result);
        auto now = std::chrono::steady_clock::now();
        std::erase_if(active, [&](const std::shared_ptr<NetTransfer>& t) {
            auto it =
                std::find_if(finished.begin(), finished.end(), [&](auto& f) { return f.first == t.get(); });
            if (it != finished.end()) {
                t->End(m_multi, it->second);
                return true;
            }
            if (t->cancelRequested()) {
                t->End(m_multi, CURLE_ABORTED_BY_CALLBACK);
                return true;
            }
            if (t->IdleExpired(now)) {
                t->End(m_multi, CURLE_OPERATION_TIMEDOUT);
                return true;
            }
            return false;
        });

        // Short waits while transfers run, so idle time-outs are checked often enough.
        curl_multi_poll(m_multi, nullptr, 0, active.empty() ? 1000 : 50, nullptr);
    }
}
