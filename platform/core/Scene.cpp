/*
 * Keeps a scene's ordered list of root transforms in step with the scene pointer of each root
 * object. AddRoot and RemoveRoot change both together. GetRootGameObjects hands out a copy without
 * dead objects, and DestroyAllRoots walks such a copy so that destroying an object may change the
 * list meanwhile.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (Transform* t : m_roots)
        if (t->gameObject()->IsAlive()) out.push_back(t->gameObject());
    return out;
}

void Scene::AddRoot(GameObject* go) {
    // A root's scene pointer is set exactly while it is in m_roots, so no search is needed.
    if (go->transform()->parent() == nullptr && go->scene() == this) return;
    go->SetSceneInternal(this);
    m_roots.push_back(go->transform());
}

void Scene::RemoveRoot(GameObject* go) {
    // Searched from the back: teardown removes the newest roots first.
    auto it = std::find(m_roots.rbegin(), m_roots.rend(), go->transform());
    // A reverse iterator's base() lies one element further on, hence the next(): with roots A, B,
    // C and B sought, next(it) stands at A and its base() is B.
    if (it != m_roots.rend()) m_roots.erase(std::next(it).base());
    if (go->scene() == this) go->SetSceneInternal(nullptr);
}

void Scene::DestroyAllRoots(Engine& engine) {
    std::vector<GameObject*> roots = GetRootGameObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) engine.DestroyNow(*it);
}

GameObject* Scene::FindByPath(const std::string& path) const {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (Transform* t : m_roots) {
        GameObject* go = t->gameObject();
        if (go->name != first || !go->IsAlive()) continue;
        if (slash == std::string::npos) return go;
        // Roots may share a name, so a root without the rest of the path does not end the search.
        if (Transform* found = t->Find(path.substr(slash + 1))) return found->gameObject();
    }
    return nullptr;
}
