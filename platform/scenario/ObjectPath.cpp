/*
 * Looks through the loaded scenes for an object by path or by bare name. A slash anywhere selects
 * the path search, so "/Canvas" looks for the path "Canvas" rather than for that name at any
 * depth.
 */
#include "platform/scenario/ObjectPath.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

GameObject* FindScenarioObject(const std::string& pathOrName, bool activeOnly) {
    auto& scenes = Engine::Current().Scenes().scenes;
    GameObject* inactive = nullptr;
    auto consider = [&](GameObject* go) {
        if (go->activeInHierarchy()) return true;
        // Only the first inactive match is kept, and the search goes on, since a later scene may
        // hold an active one.
        if (!inactive) inactive = go;
        return false;
    };
    if (pathOrName.find('/') != std::string::npos) {
        std::string path = pathOrName[0] == '/' ? pathOrName.substr(1) : pathOrName;
        for (auto& s : scenes)
            if (GameObject* go = s->FindByPath(path); go && consider(go)) return go;
    } else {
        for (auto& s : scenes)
            for (GameObject* root : s->GetRootGameObjects())
                for (Transform* t : root->GetComponentsInChildren<Transform>(true))
                    if (t->gameObject()->name == pathOrName && consider(t->gameObject()))
                        return t->gameObject();
    }
    return activeOnly ? nullptr : inactive;
}
