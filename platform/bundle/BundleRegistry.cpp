/*
 * Keeps the engine's list of open bundles and its queue of deferred callbacks. The list holds weak
 * references, so registering a bundle does not keep it alive. Loaded drops the expired ones and
 * hands out strong references; FindByName searches that result, so the bundle opened first wins
 * when names repeat. The scene source and the frame hook are each installed once, on first use.
 */
#include "platform/bundle/BundleRegistry.h"

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleSceneSource.h"
#include "platform/core/SceneManager.h"

std::vector<std::shared_ptr<AssetBundle>> BundleRegistry::Loaded() {
    std::vector<std::shared_ptr<AssetBundle>> out;
    // A bundle dropped without Unload counts as unloaded.
    std::erase_if(m_loaded, [](const std::weak_ptr<AssetBundle>& w) { return w.expired(); });
    for (auto& w : m_loaded)
        if (auto b = w.lock(); b && b->isLoaded()) out.push_back(std::move(b));
    return out;
}

std::shared_ptr<AssetBundle> BundleRegistry::FindByName(const std::string& name) {
    for (auto& b : Loaded())
        if (b->name() == name) return b;
    return nullptr;
}

void BundleRegistry::Add(const std::shared_ptr<AssetBundle>& bundle) {
    m_loaded.push_back(bundle);
    if (!m_scenesInstalled) {
        m_scenesInstalled = true;
        SceneManager::AddSceneSource(std::make_shared<BundleSceneSource>());
    }
}

void BundleRegistry::Remove(const AssetBundle* bundle) {
    // Expired entries go too, which covers a bundle already being destroyed, as lock() then gives
    // null.
    std::erase_if(m_loaded, [bundle](const std::weak_ptr<AssetBundle>& w) {
        auto b = w.lock();
        return !b || b.get() == bundle;
    });
}

void BundleRegistry::Defer(std::function<void()> fn) {
    m_deferred.push_back(std::move(fn));
    if (!m_hooked) {
        m_hooked = true;
        Engine::Current().AddFrameHook(FramePhase::Input, [this] { RunDeferred(); });
    }
}

void BundleRegistry::RunDeferred() {
    // Requests made while completing others wait for the next frame.
    auto batch = std::move(m_deferred);
    // A moved-from vector has unspecified contents, so it is cleared before the callbacks can
    // append to it.
    m_deferred.clear();
    for (auto& fn : batch) fn();
}
