#pragma once
// Building block of the shortcuts: a value tween on a member of an engine object, reached through a
// weak handle so that a destroyed object is never touched, and with the object as its target.
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tweens.h"

namespace tween_detail {

// A tween that does nothing, handed back on misuse so that chained calls stay safe.
template <class T>
TweenPtr DeadTween(const char* what) {
    Debug::LogError(std::string("[Tweens] ") + what + ": no target");
    auto t = std::make_shared<ValueTween<T>>(nullptr, nullptr, T{}, 0);
    t->Kill();
    return t;
}

template <class T, class Obj, class Get, class Set>
TweenPtr OnObject(const char* what, Obj* obj, Get get, Set set, T end, float duration) {
    if (!obj || !obj->IsAlive()) return DeadTween<T>(what);
    Ref<Obj> ref(obj);
    std::function<T()> getter = [ref, get]() -> T {
        Obj* o = ref.Get();
        return o ? static_cast<T>(get(*o)) : T{};
    };
    std::function<void(T)> setter = [ref, set](T v) {
        if (Obj* o = ref.Get()) set(*o, v);
    };
    TweenPtr t = Tweens::To(std::move(getter), std::move(setter), end, duration);
    t->SetTarget(obj);
    return t;
}

}  // namespace tween_detail
