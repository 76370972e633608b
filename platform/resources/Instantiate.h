#pragma once
// Making objects from templates and copies of live objects.
//
//   auto fade = Resources::Load<TemplateAsset>("Transitions/SMFadeTransition");
//   GameObject* go = Instantiate(fade);                 // a root of the active scene
//   GameObject* card = Instantiate(flagCard, list);     // a copy of a live object under `list`
//
// A copy goes through a document: the original's subtree is written with the registry's writers
// (SerializeObject) and built again, so what a copy carries is what a document can say. Components
// whose type is not registered and settings without a writer are not copied. References to objects
// inside the copied subtree point to the corresponding copies; other references stay.
#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/resources/TemplateAsset.h"

// Builds the template; answers its (first) root, a child of `parent` or a root of the active
// scene, or null with `error` set (and logged) when the template does not build.
GameObject* Instantiate(const TemplateAsset& asset, Transform* parent = nullptr,
                        std::string* error = nullptr);
GameObject* Instantiate(const std::shared_ptr<TemplateAsset>& asset, Transform* parent = nullptr,
                        std::string* error = nullptr);

// A copy of `original` and its subtree named original name + "(Clone)". With a parent it keeps the
// original's local placement, or its world placement when `worldPositionStays`; without a parent
// it becomes a root of the active scene at the original's world placement.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);

// The copy's component of the same type at the same index as `component` on its object.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(T* component, Transform* parent = nullptr,
                                                        bool worldPositionStays = false) {
    if (!component || !component->IsAlive() || !component->gameObject()) return nullptr;
    auto originals = component->gameObject()->template GetComponents<T>();
    size_t index = 0;
    while (index < originals.size() && originals[index] != component) ++index;
    GameObject* copy = Instantiate(component->gameObject(), parent, worldPositionStays);
    if (!copy) return nullptr;
    auto copies = copy->template GetComponents<T>();
    return index < copies.size() ? copies[index] : nullptr;
}

// The object and its subtree as a document object entry. References inside the subtree are
// written relative to it ("Panel/Button"); references elsewhere as scene paths with a leading
// slash ("/Canvas/Title").
nlohmann::json SerializeObject(GameObject* go);
