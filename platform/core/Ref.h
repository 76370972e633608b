#pragma once
// Weak handle to an engine object: reads as empty once the target is destroyed.
#include <cstdint>
#include <type_traits>

#include "platform/core/Object.h"

Object* LookupObject(uint32_t slot, uint64_t id);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) {
        if (obj && obj->IsAlive()) {
            m_slot = obj->Slot();
            m_id = obj->GetInstanceID();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (m_id == 0) return nullptr;
        Object* o = LookupObject(m_slot, m_id);
        // The id pins the type: a slot holds only the object it was made for.
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    uint64_t Id() const { return m_id; }
    void Reset() { m_id = 0; }

private:
    uint32_t m_slot = 0;
    uint64_t m_id = 0;
};

template <class T>
Ref<T> MakeRef(T* obj) {
    return Ref<T>(obj);
}
