#pragma once
// Delivering one UI event to an object: every enabled component of it that implements the
// handler interface receives it. A handler may destroy objects, so each receiver is checked
// again just before its call.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ExecuteEvents {

template <class Handler>
bool CanHandle(const GameObject* go) {
    if (!go || !go->IsAlive() || !go->activeInHierarchy()) return false;
    for (auto& c : go->Components())
        if (c->IsAlive() && c->enabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

// Calls fn(handler) on every receiver on `go`; false when there was none.
template <class Handler, class Fn>
bool Execute(GameObject* go, Fn&& fn) {
    if (!go || !go->IsAlive() || !go->activeInHierarchy()) return false;
    std::vector<Ref<Component>> receivers;
    for (auto& c : go->Components())
        if (c->IsAlive() && c->enabled() && dynamic_cast<Handler*>(c.get())) receivers.emplace_back(c.get());
    bool any = false;
    for (auto& r : receivers) {
        Component* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        any = true;
        fn(*dynamic_cast<Handler*>(c));
    }
    return any;
}

// The first object at or above `go` with a receiver.
template <class Handler>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (CanHandle<Handler>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Delivers to the first object at or above `go` with a receiver and returns it (null if none).
template <class Handler, class Fn>
GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
    GameObject* target = GetEventHandler<Handler>(go);
    if (target) Execute<Handler>(target, fn);
    return target;
}

}  // namespace ExecuteEvents
