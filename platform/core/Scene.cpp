#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (Transform* t : m_roots)
        if (t->gameObject()->IsAlive()) out.push_back(t->gameObject());
    return out;
}

void Scene::AddRoot(GameObject* go) {
    go->SetSceneInternal(this);
    if (std::find(m_roots.begin(), m_roots.end(), go->transform()) == m_roots.end()) m_roots.push_back(go->transform());
}

void Scene::RemoveRoot(GameObject* go) {
    m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), go->transform()), m_roots.end());
    if (go->scene() == this) go->SetSceneInternal(nullptr);
}

GameObject* Scene::FindByPath(const std::string& path) const {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (Transform* t : m_roots) {
        GameObject* go = t->gameObject();
        if (go->name != first || !go->IsAlive()) continue;
        if (slash == std::string::npos) return go;
        if (Transform* found = t->Find(path.substr(slash + 1))) return found->gameObject();
    }
    return nullptr;
}
