/*
 * Runs the frame loop and the life of objects within it. An added component is listed for its
 * per-frame callbacks, awoken once its object is active, queued for Start and then updated by
 * Frame, which also steps hooks, tasks, scene changes and destruction in a fixed order.
 * Destruction has two stages: callbacks run and the object is marked destroyed, then its memory is
 * released when the graveyards are emptied. The Time, Screen, Application and Debug functions at
 * the end reach their state through the current engine.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"

// Not owned: the constructor sets it and the destructor clears it, so the code relies on one
// engine existing at a time.
static Engine* g_current = nullptr;

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

Engine::Engine(EngineConfig config, std::unique_ptr<Clock> clock)
    : m_config(std::move(config)), m_clock(clock ? std::move(clock) : std::make_unique<RealClock>()) {
    g_current = this;
    m_tasks = std::make_unique<TaskScheduler>();
    m_scenes = std::make_unique<SceneManagerState>();
    // Starting from the clock's present reading makes the first frame measure the time since
    // construction, not since the clock's zero.
    m_time.lastReal = m_clock->Now();
}

Engine::~Engine() {
    // Tasks end before any object is destroyed, while the components that own them still exist.
    m_tasks->StopAllTasks();
    // Objects go first: their OnDestroy may still reach services.
    for (auto it = m_scenes->scenes.rbegin(); it != m_scenes->scenes.rend(); ++it) {
        (*it)->DestroyAllRoots(*this);
    }
    m_scenes->scenes.clear();
    // Destroyed objects are still held in the graveyards; they are released while the services are
    // there and Engine::Current() works. That is also why g_current is cleared last.
    m_graveyard.clear();
    m_componentGraveyard.clear();
    m_tasks.reset();
    for (auto it = m_serviceOrder.rbegin(); it != m_serviceOrder.rend(); ++it) m_services.erase(*it);
    m_scenes.reset();
    g_current = nullptr;
}

void ObjectTable::Add(Object* obj) {
    uint32_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_slots.size());
        m_slots.push_back({});
    }
    // Freed slots are used again, so a slot number alone does not identify an object; the instance
    // ID is stored beside the pointer.
    m_slots[slot] = {obj, obj->GetInstanceID()};
    obj->m_slot = slot;
}

void ObjectTable::Remove(Object* obj) {
    uint32_t slot = obj->m_slot;
    // Slot 0 counts as not being in the table. Comparing the pointer makes a second Remove do
    // nothing, where otherwise the slot would enter the free list twice and be given to two
    // objects.
    if (slot == 0 || slot >= m_slots.size() || m_slots[slot].obj != obj) return;
    m_slots[slot] = {};
    m_free.push_back(slot);
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> fn) {
    m_hooks.push_back({m_nextHookId, phase, std::move(fn)});
    return m_nextHookId++;
}

void Engine::RemoveFrameHook(int id) {
    std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
    // Index loop: a hook may add hooks.
    for (size_t i = 0; i < m_hooks.size(); ++i)
        if (m_hooks[i].phase == phase) {
            // Copied because a hook that adds another may make m_hooks reallocate, which would
            // destroy the function while it runs.
            auto fn = m_hooks[i].fn;
            fn();
        }
}

// Each list position is remembered in the component, so DestroyComponent can clear the entry
// without a search. Outside a batch the component is awoken before this returns, provided its
// object is active.
void Engine::ComponentAdded(Component* c) {
    if (c->m_callbacks & Component::kUpdate) {
        c->m_updateIndex = m_updaters.size();
        m_updaters.push_back(c);
    }
    if (c->m_callbacks & Component::kLateUpdate) {
        c->m_lateUpdateIndex = m_lateUpdaters.size();
        m_lateUpdaters.push_back(c);
    }
    m_pendingAwake.emplace_back(c);
    if (m_awakeBatch == 0) FlushPendingAwake();
}

// Batches nest: with two open, the first call only lowers the count to 1 and the second wakes
// everything that waited.
void Engine::EndAwakeBatch() {
    if (m_awakeBatch > 0 && --m_awakeBatch == 0) FlushPendingAwake();
}

// The flags are set before the callbacks, so a nested call cannot run them twice. Awake runs even
// on a disabled component; OnEnable does not. Awake may destroy the component or toggle its
// enabling, hence the checks are made afresh after it.
void Engine::Awaken(Component* c) {
    if (!c->IsAlive() || c->m_awoken) return;
    c->m_awoken = true;
    c->Awake();
    if (c->IsAlive() && c->m_enabled && c->gameObject()->activeInHierarchy() && !c->m_enabledCalled) {
        c->m_enabledCalled = true;
        c->OnEnable();
    }
    if (c->IsAlive()) m_pendingStart.emplace_back(c);
}

// Awake runs for components on objects active in the hierarchy; the rest wait for activation.
void Engine::FlushPendingAwake() {
    while (!m_pendingAwake.empty()) {
        std::vector<Ref<Component>> batch;
        // Swapped out because an Awake may add components; those go into the emptied list and not
        // into the vector being walked.
        batch.swap(m_pendingAwake);
        for (auto& r : batch) {
            Component* c = r.Get();
            if (!c || c->m_awoken) continue;
            if (!c->gameObject()->activeInHierarchy()) continue;  // ObjectActivated wakes it later
            Awaken(c);
        }
    }
}

void Engine::ObjectActivated(GameObject* go) {
    // Copy: Awake or OnEnable may add components.
    std::vector<Component*> comps;
    for (auto& c : go->Components()) comps.push_back(c.get());
    for (Component* c : comps) {
        if (!c->IsAlive()) continue;
        if (!c->m_awoken) {
            // While a batch is open, the component waits with the others until the last
            // EndAwakeBatch.
            if (m_awakeBatch > 0) {
                m_pendingAwake.emplace_back(c);
                continue;
            }
            Awaken(c);
        } else if (c->m_enabled && !c->m_enabledCalled) {
            c->m_enabledCalled = true;
            c->OnEnable();
        }
    }
}

// m_enabledCalled pairs the callbacks: OnDisable goes only to components whose OnEnable ran, and
// clearing the flag lets the next activation call OnEnable again.
void Engine::ObjectDeactivated(GameObject* go) {
    std::vector<Component*> comps;
    for (auto& c : go->Components()) comps.push_back(c.get());
    for (Component* c : comps)
        if (c->IsAlive() && c->m_enabledCalled) {
            c->m_enabledCalled = false;
            c->OnDisable();
        }
}

void Engine::ComponentEnabledChanged(Component* c) {
    // Nothing is lost by returning here: Awaken and ObjectActivated look at m_enabled when the
    // component's turn comes.
    if (!c->m_awoken || !c->gameObject()->activeInHierarchy()) return;
    if (c->m_enabled && !c->m_enabledCalled) {
        c->m_enabledCalled = true;
        c->OnEnable();
    } else if (!c->m_enabled && c->m_enabledCalled) {
        c->m_enabledCalled = false;
        c->OnDisable();
    }
}

void Engine::RunStarts() {
    if (m_pendingStart.empty()) return;
    std::vector<Ref<Component>> batch;
    // A Start may add components; their own Start is queued in the emptied list and runs in the
    // next frame.
    batch.swap(m_pendingStart);
    for (auto& r : batch) {
        Component* c = r.Get();
        if (!c || c->m_started) continue;
        if (!c->isActiveAndEnabled()) {
            m_pendingStart.push_back(r);  // starts once it is enabled
            continue;
        }
        c->m_started = true;
        c->Start();
    }
}

// The order is part of the contract: components made by input hooks are awoken and started before
// the update count is taken, so they are updated in the same frame, and tasks resume between
// Update and LateUpdate.
void Engine::Frame() {
    double now = m_clock->Now();
    float unscaled = static_cast<float>(now - m_time.lastReal);
    m_time.lastReal = now;
    if (unscaled < 0) unscaled = 0;
    // A long pause is cut, not caught up later. With a maximum of 0.1 and a time scale of 0.5, a
    // pause of 2 seconds adds 0.1 to unscaledTime and 0.05 to time.
    float clamped = std::min(unscaled, m_time.maximumDeltaTime);
    m_time.unscaledDeltaTime = clamped;
    m_time.deltaTime = clamped * m_time.timeScale;
    m_time.time += m_time.deltaTime;
    m_time.unscaledTime += clamped;
    ++m_time.frameCount;

    RunHooks(FramePhase::Input);
    FlushPendingAwake();
    RunStarts();

    // m_enabledCalled holds exactly while the component is enabled on an active object, so the
    // loops need not look at the object. Components added during a loop wait for the next frame.
    size_t count = m_updaters.size();
    for (size_t i = 0; i < count; ++i) {
        // Null when the component has been destroyed; entries are cleared rather than erased, so
        // positions stay valid during the loop.
        Component* c = m_updaters[i];
        if (c && c->m_started && c->m_enabledCalled) c->Update();
    }
    m_tasks->ResumeFrame(m_time.time, now);
    RunHooks(FramePhase::Tweens);
    count = m_lateUpdaters.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = m_lateUpdaters[i];
        if (c && c->m_started && c->m_enabledCalled) c->LateUpdate();
    }
    RunHooks(FramePhase::Render);
    m_tasks->ResumeEndOfFrame();
    // Queued objects live through rendering and the end-of-frame tasks. Their memory goes only
    // after the AfterFrame hooks, and the lists are compacted last, when no loop is walking them.
    FlushDestroyQueue();
    m_scenes->ProcessPending();
    RunHooks(FramePhase::AfterFrame);
    CollectGarbage();
    CompactUpdateLists();
}

// A negative count runs until a quit is requested; the request is checked between frames, so the
// current one is completed.
void Engine::Run(int frames) {
    for (int i = 0; (frames < 0 || i < frames) && !m_quit; ++i) Frame();
}

void Engine::QueueDestroy(Object* obj, float delay) {
    // Repeated calls are harmless: an entry whose object is gone is skipped. A later undelayed
    // Destroy must still win over an earlier delayed one.
    obj->m_destroyQueued = true;
    // The delay counts in scaled time, so a time scale of 0 holds delayed entries back. With a
    // delay of 0 the entry is due at the next flush.
    m_destroyQueue.push_back({Ref<Object>(obj), m_time.time + delay});
}

void Engine::FlushDestroyQueue() {
    if (m_destroyQueue.empty()) return;
    std::vector<DelayedDestroy> later;
    std::vector<DelayedDestroy> due;
    for (auto& d : m_destroyQueue) (d.at <= m_time.time ? due : later).push_back(d);
    // The queue is replaced before anything is destroyed, because an OnDestroy may queue more;
    // those entries wait for the next flush.
    m_destroyQueue.swap(later);
    for (auto& d : due)
        if (Object* o = d.obj.Get()) DestroyNow(o);
}

void Engine::DestroyNow(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyGameObject(go);
    else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("[Engine] a Transform cannot be destroyed on its own: " + c->gameObject()->name);
            return;
        }
        DestroyComponent(c);
        GameObject* go = c->gameObject();
        go->RemoveComponent(c);
        // Kept until CollectGarbage, so a component destroyed from its own method can still return
        // from it.
        m_componentGraveyard.emplace_back(c);
    }
}

// The component counts as alive during OnDisable and OnDestroy; it is marked destroyed and leaves
// the object table afterwards.
void Engine::DestroyComponent(Component* c) {
    if (c->m_enabledCalled) {
        c->m_enabledCalled = false;
        c->OnDisable();
    }
    if (c->m_awoken) c->OnDestroy();
    if (c->m_hadTasks) m_tasks->StopAll(c);
    c->m_destroyed = true;
    m_objects.Remove(c);
    // A type without the callback keeps the index SIZE_MAX, which fails the range test.
    if (c->m_updateIndex < m_updaters.size() && m_updaters[c->m_updateIndex] == c) {
        m_updaters[c->m_updateIndex] = nullptr;
        ++m_deadBehaviours;
    }
    if (c->m_lateUpdateIndex < m_lateUpdaters.size() && m_lateUpdaters[c->m_lateUpdateIndex] == c) {
        m_lateUpdaters[c->m_lateUpdateIndex] = nullptr;
        ++m_deadBehaviours;
    }
}

void Engine::DestroyGameObject(GameObject* go) {
    // Children first, last to first, as the hierarchy is torn down.
    Transform* t = go->transform();
    // Copied because each destroyed child erases itself from this object's list.
    std::vector<Transform*> kids = t->Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->gameObject()->IsAlive()) DestroyGameObject((*it)->gameObject());
    // Unlike a component, the object is already marked destroyed when its components' OnDestroy
    // runs.
    go->m_destroyed = true;
    m_objects.Remove(go);
    for (auto it = go->m_components.rbegin(); it != go->m_components.rend(); ++it)
        if ((*it)->IsAlive()) DestroyComponent(it->get());
    if (Transform* p = t->parent()) {
        // Searched from the back: a subtree is torn down last child first.
        auto& siblings = p->m_children;
        auto it = std::find(siblings.rbegin(), siblings.rend(), t);
        // A reverse iterator's base is one place further on. For children A, B, C and t = B,
        // it.base() is C and std::next(it).base() is B, the one to erase.
        if (it != siblings.rend()) siblings.erase(std::next(it).base());
        t->m_parent = nullptr;
    } else if (Scene* s = go->scene()) {
        s->RemoveRoot(go);
    }
    t->m_children.clear();
    m_graveyard.emplace_back(go);
}

void Engine::CollectGarbage() {
    m_graveyard.clear();
    m_componentGraveyard.clear();
}

void Engine::CompactUpdateLists() {
    // Compacts at 256 cleared entries, or sooner once they make up a quarter of both lists: 10 of
    // 40 are compacted, 9 of 40 are left. The positions must then be rewritten, or
    // DestroyComponent would no longer find its entries.
    if (m_deadBehaviours < 256 && m_deadBehaviours * 4 < m_updaters.size() + m_lateUpdaters.size()) return;
    std::erase(m_updaters, nullptr);
    for (size_t i = 0; i < m_updaters.size(); ++i) m_updaters[i]->m_updateIndex = i;
    std::erase(m_lateUpdaters, nullptr);
    for (size_t i = 0; i < m_lateUpdaters.size(); ++i) m_lateUpdaters[i]->m_lateUpdateIndex = i;
    m_deadBehaviours = 0;
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go) return;
    // The whole tree moves: passing a child or a component takes its root object along, since
    // scenes hold roots.
    GameObject* root = go->transform()->root()->gameObject();
    Scene* persistent = Engine::Current().Scenes().persistent;
    if (root->scene() == persistent) return;
    if (Scene* s = root->scene()) s->RemoveRoot(root);
    persistent->AddRoot(root);
}

// --- Time, Screen, Application: views of the current engine ---

float Time::deltaTime() {
    return Engine::Current().TimeData().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Current().TimeData().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(Engine::Current().TimeData().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::Current().TimeData().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::Current().RealNow());
}
int Time::frameCount() {
    return Engine::Current().TimeData().frameCount;
}
float Time::timeScale() {
    return Engine::Current().TimeData().timeScale;
}
void Time::set_timeScale(float s) {
    // A negative scale becomes 0, so scaled time can stand still but not run backwards.
    Engine::Current().TimeData().timeScale = s < 0 ? 0 : s;
}
float Time::maximumDeltaTime() {
    return Engine::Current().TimeData().maximumDeltaTime;
}

// Kept as an engine service, so the settings end with the engine.
struct ScreenState : EngineService {
    int sleepTimeout = 0;
    int targetFrameRate = 60;
};

int Screen::width() {
    return Engine::Current().Config().screenWidth;
}
int Screen::height() {
    return Engine::Current().Config().screenHeight;
}
void Screen::SetResolution(int w, int h) {
    Engine::Current().MutableConfig().screenWidth = w;
    Engine::Current().MutableConfig().screenHeight = h;
}
int Screen::sleepTimeout() {
    return Engine::Current().Service<ScreenState>().sleepTimeout;
}
void Screen::set_sleepTimeout(int v) {
    Engine::Current().Service<ScreenState>().sleepTimeout = v;
}

const std::string& Application::persistentDataPath() {
    return Engine::Current().Config().dataPath;
}
const std::string& Application::streamingAssetsPath() {
    return Engine::Current().Config().resourcesPath;
}
const std::string& Application::platform() {
    return Engine::Current().Config().platform;
}
void Application::Quit() {
    Engine::Current().RequestQuit();
}
bool Application::isQuitting() {
    return Engine::Current().QuitRequested();
}
int Application::targetFrameRate() {
    return Engine::Current().Service<ScreenState>().targetFrameRate;
}
void Application::set_targetFrameRate(int fps) {
    Engine::Current().Service<ScreenState>().targetFrameRate = fps;
}

// --- the engine log ---

void Debug::Write(LogType type, const std::string& message) {
    // Logging works without an engine too: the message goes to standard error, whatever the echo
    // setting would be, and is not recorded.
    if (!Engine::HasCurrent()) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    LogState& log = Engine::Current().Log();
    log.recent.push_back(message);
    if (log.recent.size() > LogState::kRecentMax) log.recent.pop_front();
    if (!log.enabled) return;
    if (log.echo) std::fprintf(stderr, "%s\n", message.c_str());
    auto handlers = log.handlers;  // a handler may unsubscribe
    for (auto& [id, h] : handlers) h(message, "", type);
}

void Debug::Log(const std::string& m) {
    Write(LogType::Log, m);
}
void Debug::LogWarning(const std::string& m) {
    Write(LogType::Warning, m);
}
void Debug::LogError(const std::string& m) {
    Write(LogType::Error, m);
}
// Unlike Write, this needs a running engine and throws without one.
bool Debug::logEnabled() {
    return Engine::Current().Log().enabled;
}
void Debug::set_logEnabled(bool on) {
    Engine::Current().Log().enabled = on;
}
