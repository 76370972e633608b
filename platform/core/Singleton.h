#pragma once
// Single-instance base of the long-lived services. The first component of type T to wake becomes
// Instance and survives scene loads; any later one destroys its whole object at once.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

template <class T>
class Singleton : public Component {
public:
    // The live instance, or null. Reading it never creates anything.
    static T* Instance() { return Engine::Current().Slots().template Get<T>(); }

    void Awake() override {
        auto& slots = Engine::Current().Slots();
        if (slots.template Get<T>() == nullptr) {
            slots.template Set<T>(static_cast<T*>(this));
            Object::DontDestroyOnLoad(gameObject());
            OnAwake();
        } else if (slots.template Get<T>() != this) {
            Object::DestroyImmediate(gameObject());
        }
    }

protected:
    virtual void OnAwake() {}
};
