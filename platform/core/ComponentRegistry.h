#pragma once
// The registry of component types that documents may name, with the settings each type reads.
//
// In the class:      GLOBE_COMPONENT(StartUI)
// In its .cpp file:  GLOBE_REGISTER(StartUI, [](auto& t) { t.Field("selectEarthButton",
// &StartUI::selectEarthButton); }); In its library's type list (e.g. start/RegisterStartTypes.cpp):
// X(StartUI)
//
// GLOBE_REGISTER defines the type's registration function; nothing runs before a library's
// Register...Types() function calls it, which the engine start does for every library the program
// links (platform/runtime/TypeRegistration.h).
//
// A document that names an unknown type or an unknown setting fails to load, naming the document
// and the object, instead of silently skipping it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const nlohmann::json&, DocumentContext&)> read;
    std::function<nlohmann::json(const Component&)> write;  // may be empty (write-only settings)
};

struct ComponentTypeInfo {
    std::string name;
    std::function<Component*(GameObject&)> add;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(const std::string& field) const {
        for (auto& f : fields)
            if (f.name == field) return &f;
        return nullptr;
    }
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Register(ComponentTypeInfo info);
    const ComponentTypeInfo* Find(const std::string& typeName) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ComponentTypeInfo> m_types;
};

// Builder handed to a type's registration function.
template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentTypeInfo& info) : m_info(info) {}

    template <class F>
    ComponentTypeBuilder& Field(const char* name, F T::*member) {
        m_info.fields.push_back(FieldInfo{
            name,
            [member](Component& c, const nlohmann::json& j, DocumentContext& ctx) {
                return FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
            },
            [member](const Component& c) { return FieldCodec<F>::Write(static_cast<const T&>(c).*member); }});
        return *this;
    }

    // A setting reached through accessors rather than a member.
    template <class F>
    ComponentTypeBuilder& Property(const char* name, std::function<F(const T&)> get,
                                   std::function<void(T&, const F&)> set) {
        m_info.fields.push_back(FieldInfo{
            name,
            [set](Component& c, const nlohmann::json& j, DocumentContext& ctx) {
                F value{};
                if (!FieldCodec<F>::Read(j, value, ctx)) return false;
                set(static_cast<T&>(c), value);
                return true;
            },
            [get](const Component& c) { return FieldCodec<F>::Write(get(static_cast<const T&>(c))); }});
        return *this;
    }

    // A setting whose reading needs the document (e.g. a reference that resolves later).
    ComponentTypeBuilder& Custom(const char* name,
                                 std::function<bool(T&, const nlohmann::json&, DocumentContext&)> read,
                                 std::function<nlohmann::json(const T&)> write = nullptr) {
        FieldInfo f;
        f.name = name;
        f.read = [read](Component& c, const nlohmann::json& j, DocumentContext& ctx) {
            return read(static_cast<T&>(c), j, ctx);
        };
        if (write) f.write = [write](const Component& c) { return write(static_cast<const T&>(c)); };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

private:
    ComponentTypeInfo& m_info;
};

template <class T>
bool RegisterComponentType(const char* name, const std::function<void(ComponentTypeBuilder<T>&)>& fields) {
    ComponentTypeInfo info;
    info.name = name;
    info.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    ComponentTypeBuilder<T> builder(info);
    if (fields) fields(builder);
    ComponentRegistry::Get().Register(std::move(info));
    return true;
}

#define GLOBE_COMPONENT(Type) \
public: \
    const char* TypeName() const override { \
        return #Type; \
    }

// C linkage gives the function one name whatever namespace the type lives in, so a library's type
// list can declare it at file scope.
#define GLOBE_REGISTER(Type, ...) \
    extern "C" void GlobeRegister_##Type() { \
        RegisterComponentType<Type>(#Type, __VA_ARGS__); \
    }

// For a library's type list:  #define MY_TYPES(X) X(Canvas) X(Text)
//                             MY_TYPES(GLOBE_DECLARE_TYPE)
//                             void RegisterMyTypes() { MY_TYPES(GLOBE_CALL_TYPE) }
#define GLOBE_DECLARE_TYPE(Type) extern "C" void GlobeRegister_##Type();
#define GLOBE_CALL_TYPE(Type) GlobeRegister_##Type();
