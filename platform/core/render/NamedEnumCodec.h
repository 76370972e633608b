#pragma once
// Enum settings that documents write by name ("SolidColor") or by number. A type opts in with
//   inline constexpr EnumName<CameraClearFlags> kCameraClearFlagsNames[] = {{CameraClearFlags::Skybox,
//   "Skybox"}, ...}; template <> struct FieldCodec<CameraClearFlags> : NamedEnumCodec<CameraClearFlags,
//   kCameraClearFlagsNames> {};
#include <string>

#include "platform/core/FieldCodec.h"

template <class E>
struct EnumName {
    E value;
    const char* name;
};

template <class E, const auto& Names>
struct NamedEnumCodec {
    static bool Read(const nlohmann::json& j, E& v, DocumentContext& ctx) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return true;
        }
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            for (const auto& n : Names)
                if (s == n.name) {
                    v = n.value;
                    return true;
                }
        }
        std::string choices;
        for (const auto& n : Names) choices += (choices.empty() ? "" : ", ") + std::string(n.name);
        return GLOBE_FAIL_TYPE("one of " + choices);
    }
    static nlohmann::json Write(E v) {
        for (const auto& n : Names)
            if (n.value == v) return n.name;
        return static_cast<int>(v);
    }
};
