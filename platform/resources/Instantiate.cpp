/*
 * Builds objects from template documents and copies live objects by way of the same kind of
 * document. WriteObject turns a subtree into JSON, RewriteReferences makes the paths in it
 * relative to the copy, and DocumentLoader builds the result under the wanted parent. The template
 * overloads skip the writing half and hand the asset's own document to the loader. A copy is built
 * and placed inside an awake batch, so the batch has to be opened before the build and closed
 * after the placement.
 */
#include "platform/resources/Instantiate.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/RectTransform.h"
#include "platform/resources/DocumentLoader.h"

namespace {

// References as the writers give them are scene paths; make those inside the subtree relative to
// it and mark the others as scene paths.
// FIXME: paths cannot tell same-named siblings apart, so a reference to the second of two lands on
// the first in the copy; remapping by identity needs the writers to hand out the object itself.
void RewriteReferences(nlohmann::json& v, const std::string& rootPath, const std::string& alias) {
    // Walks the value in place, so references held in lists or nested settings are found at
    // whatever depth they sit.
    if (v.is_object()) {
        // An object counts as a reference when "ref" is its sole key and holds a string; with
        // further keys it is walked as ordinary data.
        if (v.size() == 1 && v.contains("ref") && v["ref"].is_string()) {
            std::string p = v["ref"].get<std::string>();
            // With root "Canvas/Panel" and alias "Panel(Clone)", "Canvas/Panel" becomes
            // "Panel(Clone)" and "Canvas/Panel/Button" becomes "Panel(Clone)/Button".
            // "Canvas/Panel2" shares the prefix but has no slash after it, so it counts as outside
            // and becomes "/Canvas/Panel2". An empty path stays empty.
            if (p == rootPath)
                v["ref"] = alias;
            else if (p.size() > rootPath.size() && p.compare(0, rootPath.size(), rootPath) == 0 &&
                     p[rootPath.size()] == '/')
                v["ref"] = alias + p.substr(rootPath.size());
            else if (!p.empty() && p[0] != '/')
                v["ref"] = "/" + p;
            return;
        }
        for (auto& [key, child] : v.items()) RewriteReferences(child, rootPath, alias);
    } else if (v.is_array()) {
        for (auto& child : v) RewriteReferences(child, rootPath, alias);
    }
}

// Writes one object and recurses into its children. Values equal to the defaults are left out, so
// a missing key means the default. `go` must be alive: SerializeObject, Instantiate and the child
// loop check that first.
nlohmann::json WriteObject(GameObject* go, const std::string& rootPath, const std::string& alias,
                           bool isRoot) {
    nlohmann::json entry = nlohmann::json::object();
    // The root takes the alias because rewritten references start with it; another name here would
    // leave them pointing at nothing.
    entry["name"] = isRoot ? alias : go->name;
    // This is the object's own flag, so an inactive parent does not turn its children inactive in
    // the document.
    if (!go->activeSelf()) entry["active"] = false;
    if (go->layer != 0) entry["layer"] = go->layer;
    if (go->tag != "Untagged") entry["tag"] = go->tag;

    Transform* t = go->transform();
    nlohmann::json transform = nlohmann::json::object();
    // A rect is described by anchors, pivot, size and z in place of a local position; rotation and
    // scale still go under "transform" below, so an entry can have both keys.
    if (auto* rt = dynamic_cast<RectTransform*>(t)) {
        nlohmann::json rect = {{"anchorMin", FieldCodec<Vector2>::Write(rt->anchorMin)},
                               {"anchorMax", FieldCodec<Vector2>::Write(rt->anchorMax)},
                               {"pivot", FieldCodec<Vector2>::Write(rt->pivot)},
                               {"anchoredPosition", FieldCodec<Vector2>::Write(rt->anchoredPosition)},
                               {"size", FieldCodec<Vector2>::Write(rt->sizeDelta)}};
        if (rt->localZ != 0) rect["z"] = rt->localZ;
        entry["rect"] = std::move(rect);
    } else if (t->localPosition() != Vector3::zero()) {
        transform["position"] = FieldCodec<Vector3>::Write(t->localPosition());
    }
    if (t->localRotation() != Quaternion::identity())
        transform["rotation"] = FieldCodec<Quaternion>::Write(t->localRotation());
    if (t->localScale() != Vector3::one()) transform["scale"] = FieldCodec<Vector3>::Write(t->localScale());
    if (!transform.empty()) entry["transform"] = std::move(transform);

    nlohmann::json components = nlohmann::json::array();
    for (auto& c : go->Components()) {
        // The transform was written above and must not appear a second time as a component.
        if (!c->IsAlive() || c.get() == t) continue;
        const ComponentTypeInfo* info = ComponentRegistry::Get().Find(c->TypeName());
        if (!info) continue;  // unregistered types cannot be named by a document
        nlohmann::json ce = {{"type", info->name}};
        // A registered field named "enabled" owns that key, so the general flag is written just
        // for types without one.
        if (!c->enabled() && !info->FindField("enabled")) ce["enabled"] = false;
        for (const FieldInfo& field : info->fields) {
            if (!field.write) continue;
            nlohmann::json value = field.write(*c);
            RewriteReferences(value, rootPath, alias);
            ce[field.name] = std::move(value);
        }
        // Order is kept because the component overload of Instantiate finds its result by index
        // among components of one type.
        components.push_back(std::move(ce));
    }
    if (!components.empty()) entry["components"] = std::move(components);

    nlohmann::json children = nlohmann::json::array();
    // Root path and alias go down unchanged, so a reference deep in the subtree is still written
    // from the copied root.
    for (Transform* child : t->Children())
        if (child->gameObject()->IsAlive())
            children.push_back(WriteObject(child->gameObject(), rootPath, alias, false));
    if (!children.empty()) entry["children"] = std::move(children);
    return entry;
}

}  // namespace

nlohmann::json SerializeObject(GameObject* go) {
    // The answer is a JSON null here, not an empty object.
    if (!go || !go->IsAlive()) return nullptr;
    return WriteObject(go, go->transform()->GetPath(), go->name, true);
}

GameObject* Instantiate(const TemplateAsset& asset, Transform* parent, std::string* error) {
    std::string name = asset.name.empty() ? "template" : asset.name;
    if (!Engine::HasCurrent()) {
        if (error) *error = name + ": no engine is running";
        return nullptr;
    }
    // A destroyed parent counts as no parent, so the objects become roots instead of the call
    // failing.
    if (parent && !parent->IsAlive()) parent = nullptr;
    DocumentLoader loader(name, asset.assetLookup);
    DocumentError e;
    auto roots = loader.BuildTemplate(asset.document(), parent, nullptr, e);
    // An empty list has two causes: the build failed and `e` says why, or the template listed no
    // objects and the message has to be made here.
    if (roots.empty()) {
        if (e.message.empty()) {
            e.message = name + ": the template has no objects";
            Debug::LogError("[Documents] " + e.message);
        }
        if (error) *error = e.message;
        return nullptr;
    }
    // A string reused from an earlier failed call must not look like an error after a success.
    if (error) error->clear();
    return roots.front();
}

// Takes the result of a load directly: a null asset gives an error text and a null object instead
// of a dereference.
GameObject* Instantiate(const std::shared_ptr<TemplateAsset>& asset, Transform* parent, std::string* error) {
    if (!asset) {
        if (error) *error = "no template to instantiate";
        if (Engine::HasCurrent()) Debug::LogError("[Documents] Instantiate was given no template");
        return nullptr;
    }
    return Instantiate(*asset, parent, error);
}

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!Engine::HasCurrent()) return nullptr;
    if (!original || !original->IsAlive()) {
        Debug::LogError("[Documents] Instantiate was given no object to copy");
        return nullptr;
    }
    if (parent && !parent->IsAlive()) parent = nullptr;
    Transform* src = original->transform();
    std::string alias = original->name + "(Clone)";
    nlohmann::json doc = {
        {"objects", nlohmann::json::array({WriteObject(original, src->GetPath(), alias, true)})}};

    Engine& engine = Engine::Current();
    // Placement below must be in place before Awake, as it is for a document.
    engine.BeginAwakeBatch();
    DocumentLoader loader("copy of " + src->GetPath());
    loader.set_cloning(true);
    DocumentError e;
    auto roots = loader.BuildTemplate(doc, parent, nullptr, e);
    GameObject* copy = roots.empty() ? nullptr : roots.front();
    if (copy) {
        Transform* dst = copy->transform();
        bool rect = dynamic_cast<RectTransform*>(dst) != nullptr;
        // The document already holds the local placement. World placement is needed when asked for
        // under a parent, or when a plain transform loses the parent its local values were
        // relative to. An original without a parent needs nothing, as its local values are its
        // world values.
        if ((parent && worldPositionStays) || (!parent && !rect && src->parent())) {
            dst->set_position(src->position());
            dst->set_rotation(src->rotation());
            Vector3 ws = src->lossyScale();
            Vector3 ps = dst->parent() ? dst->parent()->lossyScale() : Vector3::one();
            // Local scale is world scale over the new parent's, axis by axis: 2 under a parent of
            // 4 gives 0.5. A zero parent scale keeps the world value, which avoids dividing by
            // zero.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            dst->set_localScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
        }
    }
    engine.EndAwakeBatch();
    return copy;
}
