#pragma once
// Per-engine state of the bundle objects: the loaded bundles, in the order opened, and the
// asynchronous requests that complete at the start of the next frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class AssetBundle;

class BundleRegistry : public EngineService {
public:
    static BundleRegistry& Current() { return Engine::Current().Service<BundleRegistry>(); }

    std::vector<std::shared_ptr<AssetBundle>> Loaded();
    std::shared_ptr<AssetBundle> FindByName(const std::string& name);
    // Also makes the scenes of loaded bundles known to the scene manager.
    void Add(const std::shared_ptr<AssetBundle>& bundle);
    void Remove(const AssetBundle* bundle);

    // Runs `fn` at the start of the next frame.
    void Defer(std::function<void()> fn);

private:
    void RunDeferred();

    std::vector<std::weak_ptr<AssetBundle>> m_loaded;
    std::vector<std::function<void()>> m_deferred;
    bool m_hooked = false;
    bool m_scenesInstalled = false;
};
