/*
 * Steps the web requests in flight once per frame from a hook in the input phase, and drops those
 * that are done. Teardown runs in order: the hook goes first so no step can start, then the
 * network thread stops, and only then are the remaining requests detached.
 */
#include "platform/net/NetService.h"

#include <algorithm>

#include "platform/net/WebRequest.h"

NetService::NetService() : m_engine(&Engine::Current()), m_core(std::make_shared<NetCore>()) {
    m_hook = m_engine->AddFrameHook(FramePhase::Input, [this] { Step(); });
}

NetService::~NetService() {
    m_engine->RemoveFrameHook(m_hook);
    m_core->Stop();
    for (auto& request : m_active) request->Detach();
    m_active.clear();
    m_core.reset();
}

void NetService::Step() {
    // A callback may send new requests; they are stepped from the next frame on.
    auto running = m_active;
    for (auto& request : running) request->Step();
    // Runs after the loop over the copy, so requests tracked by a callback meanwhile are kept
    // unless already done.
    std::erase_if(m_active, [](const std::shared_ptr<WebRequest>& r) { return r->isDone(); });
}

void InstallNet(Engine& engine) {
    engine.Service<NetService>();
}
