#pragma once
// A DocumentContext for codec tests: assets come from a map, deferred work runs on Finish(), and
// failures are collected instead of failing a load.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldCodec.h"

class StubDocumentContext : public DocumentContext {
public:
    std::map<std::string, std::shared_ptr<Asset>> assets;
    std::vector<std::string> failures;

    const std::string& DocumentName() const override { return m_name; }
    std::string ObjectPath() const override { return "Root"; }
    void AfterInstantiate(std::function<void()> fn) override { m_after.push_back(std::move(fn)); }
    GameObject* ResolveObject(const std::string&) override { return nullptr; }
    void Fail(const std::string& message) override { failures.push_back(message); }
    std::shared_ptr<Asset> LoadAsset(const std::string& name, AssetKind kind) override {
        auto it = assets.find(name);
        if (it == assets.end() || (kind != AssetKind::Any && it->second->Kind() != kind)) return nullptr;
        return it->second;
    }

    void Finish() {
        for (auto& fn : m_after) fn();
        m_after.clear();
    }
    std::string AllFailures() const {
        std::string out;
        for (const auto& f : failures) out += f + "\n";
        return out;
    }

private:
    std::string m_name = "test-document";
    std::vector<std::function<void()>> m_after;
};

// Reads one registered setting of a component the way the document loader does.
inline bool ReadSetting(Component& c, const std::string& field, const nlohmann::json& value,
                        DocumentContext& ctx) {
    const ComponentTypeInfo* info = ComponentRegistry::Get().Find(c.TypeName());
    const FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f) {
        ctx.Fail(std::string("no setting '") + field + "' on " + c.TypeName());
        return false;
    }
    return f->read(c, value, ctx);
}
