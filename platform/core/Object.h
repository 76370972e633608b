#pragma once
// Base of everything that lives in a scene. Each object has a process-wide unique instance id and a
// slot in the engine's object table; Ref<T> handles look objects up through that table.
#include <cstdint>
#include <string>

class GameObject;
class Component;
class Scene;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    uint64_t GetInstanceID() const { return m_id; }
    uint32_t Slot() const { return m_slot; }
    // True until the object is destroyed (immediately or at the end of the frame).
    bool IsAlive() const { return !m_destroyed; }
    bool IsPendingDestroy() const { return m_destroyQueued; }

    // Queues the object for destruction at the end of the frame (or after `delay` seconds).
    static void Destroy(Object* obj, float delay = 0.0f);
    static void DestroyImmediate(Object* obj);
    // Moves the object's root into the scene that survives every scene load.
    static void DontDestroyOnLoad(Object* obj);

protected:
    friend class Engine;
    friend class ObjectTable;
    uint64_t m_id = 0;
    uint32_t m_slot = 0;
    bool m_destroyed = false;
    bool m_destroyQueued = false;
};
