#pragma once
// A behaviour attached to a GameObject. Lifecycle: Awake and OnEnable when the object first becomes
// active, Start before its first Update, Update and LateUpdate every frame while active and enabled,
// OnDisable when deactivated, OnDestroy when destroyed (only if Awake ran).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

class Transform;
class TaskHandle;
class Task;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return m_enabled; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Frame-stepped tasks owned by this component; they end when it is destroyed.
    TaskHandle StartTask(Task task);
    void StopAllTasks();

    // The type name under which the component registry knows this component ("" if unregistered).
    virtual const char* TypeName() const { return ""; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics notification: another collider entered one of this object's trigger volumes.
    virtual void OnTriggerEnter(Collider*) {}

    // Engine bookkeeping.
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;
    // Set once a task is started on this component, so tearing down the others skips the task list.
    bool m_hadTasks = false;
    // Which per-frame callbacks the type overrides, so the frame loop calls only those.
    enum Callbacks : uint8_t { kUpdate = 1, kLateUpdate = 2, kAllCallbacks = 3 };
    uint8_t m_callbacks = kAllCallbacks;
    size_t m_updateIndex = SIZE_MAX;
    size_t m_lateUpdateIndex = SIZE_MAX;

protected:
    friend class GameObject;
    friend class Engine;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
};
