#pragma once
// A loaded scene: its name and its root objects in order.
#include <string>
#include <vector>

class Engine;
class GameObject;
class Transform;

class Scene {
public:
    explicit Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}

    const std::string& name() const { return m_name; }
    int handle() const { return m_handle; }
    bool isLoaded() const { return m_loaded; }
    bool IsValid() const { return true; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(m_roots.size()); }

    const std::vector<Transform*>& RootTransforms() const { return m_roots; }
    std::vector<Transform*>& RootTransformsMutable() { return m_roots; }
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    // Destroys every root object at once, newest first.
    void DestroyAllRoots(Engine& engine);
    // Finds an object by slash path from a root ("Canvas/startPlay"), inactive ones included.
    GameObject* FindByPath(const std::string& path) const;

    bool m_loaded = false;

private:
    std::string m_name;
    int m_handle;
    std::vector<Transform*> m_roots;
};
