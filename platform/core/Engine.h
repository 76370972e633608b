#pragma once
// One Engine per run: the object table, the scenes, time, tasks, frame hooks and the state of every
// service that app code reaches through static calls. Tests make a fresh engine per case.
//
// Frame order: input hooks -> Awake/OnEnable of new components -> Start -> Update -> tasks ->
// tween hooks -> LateUpdate -> render hooks -> end-of-frame tasks -> deferred destroys and scene loads.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/Ref.h"
#include "platform/core/TaskScheduler.h"
#include "platform/core/Time.h"

class Component;
class GameObject;
class SceneManagerState;

struct EngineConfig {
    std::string dataPath;       // persistent data folder
    std::string resourcesPath;  // built-in resources (streaming assets)
    std::string platform = "Android";
    int screenWidth = 1280;
    int screenHeight = 720;
};

enum class FramePhase { Input, Tweens, Render, AfterFrame };

// Base of per-engine service state; each is made on first use and destroyed with the engine.
class EngineService {
public:
    virtual ~EngineService() = default;
};

// Per-type instance slots (Singleton<T>::Instance and the like); entries read empty once destroyed.
class InstanceSlots {
public:
    template <class T>
    T* Get() const {
        auto it = m_slots.find(typeid(T));
        return it == m_slots.end() ? nullptr : static_cast<T*>(it->second.Get());
    }
    template <class T>
    void Set(T* value) {
        m_slots[typeid(T)] = Ref<Object>(value);
    }

private:
    std::unordered_map<std::type_index, Ref<Object>> m_slots;
};

class ObjectTable {
public:
    void Add(Object* obj);
    void Remove(Object* obj);
    Object* Lookup(uint32_t slot, uint64_t id) const {
        return slot < m_slots.size() && m_slots[slot].id == id ? m_slots[slot].obj : nullptr;
    }
    size_t LiveCount() const { return m_slots.size() - m_free.size(); }

private:
    struct Entry {
        Object* obj = nullptr;
        uint64_t id = 0;
    };
    std::vector<Entry> m_slots{Entry{}};  // slot 0 stays empty
    std::vector<uint32_t> m_free;
};

class Engine {
public:
    explicit Engine(EngineConfig config, std::unique_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    const EngineConfig& Config() const { return m_config; }
    EngineConfig& MutableConfig() { return m_config; }
    Clock& GetClock() { return *m_clock; }
    double RealNow() const { return m_clock->Now(); }

    // Runs one frame.
    void Frame();
    // Runs frames until a quit is requested or `frames` have run.
    void Run(int frames);
    bool QuitRequested() const { return m_quit; }
    void RequestQuit() { m_quit = true; }

    ObjectTable& Objects() { return m_objects; }
    InstanceSlots& Slots() { return m_instances; }
    TaskScheduler& Tasks() { return *m_tasks; }
    TimeState& TimeData() { return m_time; }
    LogState& Log() { return m_log; }
    SceneManagerState& Scenes() { return *m_scenes; }

    // Frame hooks of the platform services and front ends, run in the order added within a phase.
    int AddFrameHook(FramePhase phase, std::function<void()> fn);
    void RemoveFrameHook(int id);

    template <class T>
    T& Service() {
        auto it = m_services.find(typeid(T));
        if (it != m_services.end()) return static_cast<T&>(*it->second);
        auto svc = std::make_unique<T>();
        T& ref = *svc;
        m_services.emplace(typeid(T), std::move(svc));
        m_serviceOrder.push_back(typeid(T));
        return ref;
    }
    template <class T>
    T* FindService() {
        auto it = m_services.find(typeid(T));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Component lifecycle, driven by GameObject and the document loader.
    void ComponentAdded(Component* c);
    void ObjectActivated(GameObject* go);    // became active in the hierarchy
    void ObjectDeactivated(GameObject* go);  // became inactive in the hierarchy
    void ComponentEnabledChanged(Component* c);
    // While a batch is open (a document being instantiated), Awake waits until the batch closes.
    void BeginAwakeBatch() { ++m_awakeBatch; }
    void EndAwakeBatch();
    void FlushPendingAwake();

    void QueueDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    // Deletes objects destroyed earlier; only called where no engine code holds them.
    void CollectGarbage();

private:
    void RunHooks(FramePhase phase);
    void RunStarts();
    void DestroyGameObject(GameObject* go);
    void DestroyComponent(Component* c);
    void FlushDestroyQueue();
    void CompactUpdateLists();
    void Awaken(Component* c);

    EngineConfig m_config;
    std::unique_ptr<Clock> m_clock;
    ObjectTable m_objects;
    InstanceSlots m_instances;
    std::unique_ptr<TaskScheduler> m_tasks;
    std::unique_ptr<SceneManagerState> m_scenes;
    TimeState m_time;
    LogState m_log;
    bool m_quit = false;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> m_hooks;
    int m_nextHookId = 1;

    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> m_services;
    std::vector<std::type_index> m_serviceOrder;

    // Components that override Update / LateUpdate, in creation order; null once destroyed.
    std::vector<Component*> m_updaters;
    std::vector<Component*> m_lateUpdaters;
    std::vector<Ref<Component>> m_pendingAwake;
    std::vector<Ref<Component>> m_pendingStart;
    int m_awakeBatch = 0;
    size_t m_deadBehaviours = 0;

    struct DelayedDestroy {
        Ref<Object> obj;
        double at;
    };
    std::vector<DelayedDestroy> m_destroyQueue;
    std::vector<std::unique_ptr<GameObject>> m_graveyard;
    std::vector<std::unique_ptr<Component>> m_componentGraveyard;
};
