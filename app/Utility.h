#pragma once
// Small helpers every screen uses: showing and hiding objects, null tests that know about destroyed
// engine objects, and trimmed case-insensitive comparison.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class Utility {
public:
    // Shows or hides a scene object; nothing happens when it is missing or already destroyed.
    static void SetObjectActive(GameObject* obj, bool active);
    static void SetObjectActive(const Ref<GameObject>& obj, bool active) {
        SetObjectActive(obj.Get(), active);
    }

    // Plain reference test; for engine objects an already destroyed one also counts as null.
    template <class T>
    static bool IsNull(const T* x) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return x == nullptr || !x->IsAlive();
        } else {
            return x == nullptr;
        }
    }
    template <class T>
    static bool IsNull(const Ref<T>& x) {
        return !x;
    }
    template <class T>
    static bool IsNull(const std::shared_ptr<T>& x) {
        return x == nullptr;
    }
    template <class T>
    static bool IsNotNull(const T& x) {
        return !IsNull(x);
    }

    // Both texts trimmed, then compared ordinally ignoring letter case (ASCII letters: the keys,
    // flags and codes compared this way are ASCII).
    static bool TrimEquals(std::string_view a, std::string_view b);
    // Removes leading and trailing white space, Unicode blanks such as U+3000 and U+00A0 included.
    static std::string Trim(std::string_view text);
};
