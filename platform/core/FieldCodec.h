#pragma once
// How component settings are read from and written to documents (JSON values).
// Other libraries add codecs for their own types by specialising FieldCodec.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Rect.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class GameObject;
class Component;

// What a codec may ask of the document being read.
class DocumentContext {
public:
    virtual ~DocumentContext() = default;
    virtual const std::string& DocumentName() const = 0;
    virtual std::string ObjectPath() const = 0;  // the object whose settings are being read
    // Runs once every object of the document exists; references resolve there.
    virtual void AfterInstantiate(std::function<void()> fn) = 0;
    // An object by path: first from the document's own roots, then from the loaded scenes.
    virtual GameObject* ResolveObject(const std::string& path) = 0;
    // Records a load error; the document then fails with it.
    virtual void Fail(const std::string& message) = 0;
    // An asset by name ("ui/play"), from the document's bundle or the built-in resources.
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& name, AssetKind kind) = 0;
};

template <class T, class Enable = void>
struct FieldCodec;

namespace field_codec_detail {
inline bool Number(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}
// A number that fits T: a float beyond T's range would be undefined to convert.
template <class T>
bool FloatingNumber(const nlohmann::json& j, T& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(d);
    return true;
}
// A whole number that fits T. 3.0 is taken; 2.5, -1 for an unsigned T, or 1e20 for an int are not,
// since they would be cut short or wrap.
template <class T>
bool WholeNumber(const nlohmann::json& j, T& out) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(Limits::max())) return false;
        out = static_cast<T>(u);
        return true;
    }
    int64_t i = 0;
    if (j.is_number_integer()) {
        i = j.get<int64_t>();
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        if (d != std::floor(d) || std::fabs(d) > 9007199254740992.0) return false;
        i = static_cast<int64_t>(d);
    } else {
        return false;
    }
    if constexpr (std::is_unsigned_v<T>) {
        if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(Limits::max())) return false;
    } else {
        if (i < static_cast<int64_t>(Limits::lowest()) || i > static_cast<int64_t>(Limits::max()))
            return false;
    }
    out = static_cast<T>(i);
    return true;
}
inline bool Floats(const nlohmann::json& j, float* out, size_t n, size_t minimum) {
    if (!j.is_array() || j.size() < minimum || j.size() > n) return false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!FloatingNumber(j[i], out[i])) return false;
    return true;
}
std::string Describe(const nlohmann::json& j);
}  // namespace field_codec_detail

#define GLOBE_FAIL_TYPE(what) \
    (ctx.Fail(std::string("expected ") + what + ", got " + field_codec_detail::Describe(j)), false)

template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& j, bool& v, DocumentContext& ctx) {
        if (!j.is_boolean()) return GLOBE_FAIL_TYPE("true or false");
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const nlohmann::json& j, T& v, DocumentContext& ctx) {
        if constexpr (std::is_integral_v<T>) {
            if (!field_codec_detail::WholeNumber(j, v))
                return GLOBE_FAIL_TYPE("an integer from " + std::to_string(std::numeric_limits<T>::lowest()) +
                                       " to " + std::to_string(std::numeric_limits<T>::max()));
        } else {
            if (!field_codec_detail::FloatingNumber(j, v)) return GLOBE_FAIL_TYPE("a number");
        }
        return true;
    }
    static nlohmann::json Write(T v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const nlohmann::json& j, T& v, DocumentContext& ctx) {
        std::underlying_type_t<T> n{};
        if (!field_codec_detail::WholeNumber(j, n)) return GLOBE_FAIL_TYPE("an integer");
        v = static_cast<T>(n);
        return true;
    }
    static nlohmann::json Write(T v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& j, std::string& v, DocumentContext& ctx) {
        if (!j.is_string()) return GLOBE_FAIL_TYPE("a string");
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vector2> {
    static bool Read(const nlohmann::json& j, Vector2& v, DocumentContext& ctx) {
        float f[2] = {0, 0};
        if (!field_codec_detail::Floats(j, f, 2, 2)) return GLOBE_FAIL_TYPE("[x, y]");
        v = {f[0], f[1]};
        return true;
    }
    static nlohmann::json Write(Vector2 v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
    static bool Read(const nlohmann::json& j, Vector3& v, DocumentContext& ctx) {
        float f[3] = {0, 0, 0};
        if (!field_codec_detail::Floats(j, f, 3, 2)) return GLOBE_FAIL_TYPE("[x, y, z]");
        v = {f[0], f[1], f[2]};
        return true;
    }
    static nlohmann::json Write(Vector3 v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vector4> {
    static bool Read(const nlohmann::json& j, Vector4& v, DocumentContext& ctx) {
        float f[4] = {0, 0, 0, 0};
        if (!field_codec_detail::Floats(j, f, 4, 4)) return GLOBE_FAIL_TYPE("[x, y, z, w]");
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static nlohmann::json Write(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static bool Read(const nlohmann::json& j, Quaternion& v, DocumentContext& ctx) {
        float f[3] = {0, 0, 0};
        if (!field_codec_detail::Floats(j, f, 3, 3)) return GLOBE_FAIL_TYPE("Euler angles [x, y, z]");
        v = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    static nlohmann::json Write(Quaternion q) {
        Vector3 e = q.eulerAngles();
        return {e.x, e.y, e.z};
    }
};

// Colours as [r, g, b] / [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static bool Read(const nlohmann::json& j, Color& v, DocumentContext& ctx);
    static nlohmann::json Write(Color c) { return {c.r, c.g, c.b, c.a}; }
};

template <>
struct FieldCodec<Rect> {
    static bool Read(const nlohmann::json& j, Rect& v, DocumentContext& ctx) {
        float f[4] = {0, 0, 0, 0};
        if (!field_codec_detail::Floats(j, f, 4, 4)) return GLOBE_FAIL_TYPE("[x, y, width, height]");
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static nlohmann::json Write(Rect r) { return {r.x, r.y, r.width, r.height}; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const nlohmann::json& j, std::vector<T>& v, DocumentContext& ctx) {
        if (!j.is_array()) return GLOBE_FAIL_TYPE("a list");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldCodec<T>::Read(j[i], v[i], ctx)) return false;
        return true;
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::Write(e));
        return out;
    }
};

// References to objects or components: { "ref": "Canvas/EarthButton" } (or null), resolved once
// the whole document exists. A reference that does not resolve is a load error.
std::string ReferencePath(const GameObject* go);

template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const nlohmann::json& j, Ref<T>& v, DocumentContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            return GLOBE_FAIL_TYPE("a reference { \"ref\": \"path\" }");
        std::string path = j["ref"].get<std::string>();
        Ref<T>* target = &v;
        DocumentContext* c = &ctx;
        ctx.AfterInstantiate([target, path, c]() {
            GameObject* go = c->ResolveObject(path);
            if (!go) {
                c->Fail("reference '" + path + "' does not resolve");
                return;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                *target = Ref<T>(go);
            } else {
                T* comp = go->template GetComponent<T>();
                if (!comp) {
                    c->Fail("reference '" + path + "' has no component of the wanted type");
                    return;
                }
                *target = Ref<T>(comp);
            }
        });
        return true;
    }
    static nlohmann::json Write(const Ref<T>& v) {
        T* obj = v.Get();
        if (!obj) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return {{"ref", ReferencePath(obj)}};
        else
            return {{"ref", ReferencePath(obj->gameObject())}};
    }
};

// Assets by name: "ui/play" (or null). A name that does not resolve is a load error.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<T>& v, DocumentContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string()) return GLOBE_FAIL_TYPE("an asset name");
        std::string assetName = j.get<std::string>();
        auto asset = std::dynamic_pointer_cast<T>(ctx.LoadAsset(assetName, T::kKind));
        if (!asset) {
            ctx.Fail(std::string("no ") + AssetKindName(T::kKind) + " asset named '" + assetName + "'");
            return false;
        }
        v = std::move(asset);
        return true;
    }
    static nlohmann::json Write(const std::shared_ptr<T>& v) {
        if (!v) return nullptr;
        return v->name;
    }
};
