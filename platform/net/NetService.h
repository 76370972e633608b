#pragma once
// Per-engine network state: the network thread (started by the first transfer) and the web
// requests in flight, which it steps in the engine's input phase. Made on first use; destroying
// the engine stops the thread and aborts what still runs.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/net/NetCore.h"

class WebRequest;

class NetService : public EngineService {
public:
    NetService();
    ~NetService() override;

    const std::shared_ptr<NetCore>& Core() { return m_core; }
    void Track(std::shared_ptr<WebRequest> request) { m_active.push_back(std::move(request)); }
    size_t activeCount() const { return m_active.size(); }

private:
    void Step();

    Engine* m_engine;
    int m_hook = 0;
    std::shared_ptr<NetCore> m_core;
    std::vector<std::shared_ptr<WebRequest>> m_active;
};

// Makes sure the network step runs in the input phase from the first frame on. Optional: the
// first web request installs it too.
void InstallNet(Engine& engine);
