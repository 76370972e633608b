/*
 * Builds game objects, owns their components, and keeps the active state of the hierarchy in step
 * with the engine. Creation registers the object, attaches its transform, then adds it to a scene
 * as a root. Each object stores its own active flag and a cached hierarchy state; a change to the
 * flag refreshes the cache from parent to children and tells the engine of each flip. Searches
 * rely on that cache to skip inactive branches.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"

GameObject* GameObject::Create(const std::string& name, Scene* scene, bool rect) {
    auto* go = new GameObject();
    go->name = name;
    // Room for the transform and a few components without growing the list again.
    go->m_components.reserve(4);
    Engine::Current().Objects().Add(go);
    std::unique_ptr<Component> t =
        rect ? std::unique_ptr<Component>(new RectTransform()) : std::unique_ptr<Component>(new Transform());
    // Taken before the move below, which leaves t empty.
    go->m_transform = static_cast<Transform*>(t.get());
    go->AttachComponent(std::move(t), 0);
    if (!scene) scene = SceneManager::GetActiveScenePtr();
    if (scene) scene->AddRoot(go);
    return go;
}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
    // Only the root's m_scene is read, so a child follows whatever root it sits under.
    const GameObject* root = m_transform ? m_transform->root()->gameObject() : this;
    return root->m_scene;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, uint8_t callbacks) {
    Component* c = component.get();
    c->m_callbacks = callbacks;
    c->m_gameObject = this;
    c->name = name;
    Engine::Current().Objects().Add(c);
    m_components.push_back(std::move(component));
    // Comes last, so the engine sees a component that already has its owner, name and callbacks
    // and is in the list.
    Engine::Current().ComponentAdded(c);
    return c;
}

void GameObject::RemoveComponent(Component* c) {
    auto it = std::find_if(m_components.begin(), m_components.end(), [c](auto& p) { return p.get() == c; });
    if (it == m_components.end()) return;
    (void)it->release();  // the engine's graveyard owns it from here
    m_components.erase(it);
}

// Under an inactive parent this only stores the flag; the hierarchy state stays false and the
// engine is not told.
void GameObject::SetActive(bool value) {
    if (m_activeSelf == value || !IsAlive()) return;
    m_activeSelf = value;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* p = m_transform ? m_transform->parent() : nullptr;
    // The parent's cached state must already be current, hence the parent-first recursion. An
    // object with its own flag true under an inactive parent gets false.
    bool now = m_activeSelf && (!p || p->gameObject()->m_activeInHierarchy);
    bool changed = now != m_activeInHierarchy;
    m_activeInHierarchy = now;
    if (changed) {
        if (now)
            Engine::Current().ObjectActivated(this);
        else
            Engine::Current().ObjectDeactivated(this);
    }
    if (m_transform) {
        // Copy: enable callbacks may change the hierarchy.
        std::vector<Transform*> kids = m_transform->Children();
        for (Transform* c : kids)
            if (c->gameObject()->IsAlive()) c->gameObject()->RefreshActiveInHierarchy();
    }
}

// Visits this object, then its descendants depth first, parents before children. An inactive
// object hides its whole subtree unless includeInactive is set, and false from fn ends the entire
// walk.
void GameObject::ForEachInChildren(bool includeInactive, const std::function<bool(GameObject*)>& fn) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    if (!fn(const_cast<GameObject*>(this))) return;
    if (!m_transform) return;
    bool more = true;
    std::function<void(Transform*)> walk = [&](Transform* t) {
        for (Transform* c : t->Children()) {
            // A nested walk that stops returns only from its own level; this check stops the outer
            // loops too.
            if (!more) return;
            GameObject* go = c->gameObject();
            if (!go->IsAlive() || (!includeInactive && !go->m_activeInHierarchy)) continue;
            if (!fn(go)) {
                more = false;
                return;
            }
            walk(c);
        }
    };
    walk(m_transform);
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
    auto& scenes = Engine::Current().Scenes().scenes;
    if (nameOrPath.find('/') != std::string::npos) {
        std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
        // An inactive match does not end the search; the next scene is tried.
        for (auto& s : scenes)
            if (GameObject* go = s->FindByPath(path); go && go->activeInHierarchy()) return go;
        return nullptr;
    }
    GameObject* found = nullptr;
    for (auto& s : scenes) {
        for (GameObject* root : s->GetRootGameObjects()) {
            root->ForEachInChildren(false, [&](GameObject* go) {
                if (go->name == nameOrPath) found = go;
                // Stops at the first match, so a later object of the same name cannot replace it.
                return found == nullptr;
            });
            if (found) return found;
        }
    }
    return nullptr;
}
