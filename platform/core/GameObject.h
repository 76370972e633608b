#pragma once
// A node of a scene: name, active flag, layer, tag, a Transform and the other components.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Transform;
class Scene;

class GameObject : public Object {
public:
    // Creates a root object in the active scene (or in `scene`), with a Transform, or with a
    // RectTransform when `rect` is set.
    static GameObject* Create(const std::string& name = "New Game Object", Scene* scene = nullptr,
                              bool rect = false);
    ~GameObject() override;

    Transform* transform() const { return m_transform; }
    Scene* scene() const;

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool value);

    int layer = 0;
    std::string tag = "Untagged";
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto* c = new T();
        // A type that does not override Update or LateUpdate is left out of that loop.
        uint8_t callbacks = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            callbacks |= Component::kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            callbacks |= Component::kLateUpdate;
        AttachComponent(std::unique_ptr<Component>(c), callbacks);
        return c;
    }
    // Adds an already constructed component (used by the component registry).
    Component* AttachComponent(std::unique_ptr<Component> component,
                               uint8_t callbacks = Component::kAllCallbacks);
    void RemoveComponent(Component* c);  // used by DestroyImmediate on a component

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // First active object with this name in the loaded scenes (a slash path is resolved from roots).
    static GameObject* Find(const std::string& nameOrPath);

    // Engine internals.
    void RefreshActiveInHierarchy();
    void SetSceneInternal(Scene* s) { m_scene = s; }

private:
    friend class Engine;
    friend class Transform;
    GameObject() = default;
    void ForEachInChildren(bool includeInactive, const std::function<bool(GameObject*)>& fn) const;

    Transform* m_transform = nullptr;
    Scene* m_scene = nullptr;  // set on roots; children answer their root's scene
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    std::vector<std::unique_ptr<Component>> m_components;
};

#include "platform/core/Transform.h"

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInChildren(includeInactive, [&](GameObject* go) {
        found = go->GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachInChildren(includeInactive, [&](GameObject* go) {
        for (auto& c : go->m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = m_transform; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject ? m_gameObject->GetComponentInParent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
