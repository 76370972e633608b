/*
 * Turns a JSON scene or template document into game objects, and destroys those it made when the
 * build fails. Run opens a Session and an awake batch and checks the top level; BuildObjects then
 * descends through objects, components and children, with an inner loader for each template entry.
 * Settings that refer to other objects are queued in the Session and run once the whole tree
 * stands. Fail records the first error there, and the steps stop when Failed says so.
 * BuildSceneFromDocument puts a cache of parsed documents in front of this.
 */
#include "platform/resources/DocumentLoader.h"

#include "platform/core/JsonError.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"

// State shared by a document and the templates built inside it: one failure, one list of
// deferred work, one set of objects to take back.
struct DocumentLoader::Session {
    // One postponed setting with the place it was queued from. Run puts that place back before
    // calling fn, so an error found late still names the right object, component and setting.
    struct Deferred {
        // The loader whose document holds the setting, because its location fields are the ones a
        // late error is reported with.
        DocumentLoader* owner;
        const Component* target;  // whose setting it is, so that an override can replace it
        std::string path, component, setting;
        std::function<void()> fn;
    };
    // Runs in the order queued. The order also matters to overrides: a template's entries start at
    // the index noted before it was built.
    std::vector<Deferred> deferred;
    bool failed = false;
    std::string error;
    // Owns the template loaders until Run ends, since deferred entries keep raw pointers to them.
    std::vector<std::unique_ptr<DocumentLoader>> inner;
    std::vector<std::string> templates;  // being built, innermost last
    // In the order made; instance ids only grow, so this is sorted by id as well.
    std::vector<Ref<GameObject>> made;
    // Current nesting of child lists and template entries together, raised and lowered by
    // DepthGuard.
    int depth = 0;
    // Counts object entries across the document and its templates, so that many small templates
    // cannot get past kMaxObjects.
    size_t objects = 0;

    bool Made(uint64_t id) const {
        auto it = std::lower_bound(made.begin(), made.end(), id,
                                   [](const Ref<GameObject>& r, uint64_t v) { return r.Id() < v; });
        // lower_bound stops at the first id that is not smaller, so equality still has to be
        // tested: with ids 4, 7 and 9, a search for 8 lands on 9 and gives false.
        return it != made.end() && it->Id() == id;
    }
};

// The keys of one object entry, found in a single pass over it (an entry is read once per build).
struct DocumentLoader::EntryKeys {
    // These pointers lead into the parsed document and are valid as long as it lives. Null means
    // that the key is absent; a key written with the value null still gives a pointer, and the
    // type check at its use refuses it.
    const nlohmann::json* name = nullptr;
    const nlohmann::json* active = nullptr;
    const nlohmann::json* layer = nullptr;
    const nlohmann::json* tag = nullptr;
    const nlohmann::json* transform = nullptr;
    const nlohmann::json* rect = nullptr;
    const nlohmann::json* components = nullptr;
    const nlohmann::json* children = nullptr;
    const nlohmann::json* templateName = nullptr;
    const nlohmann::json* set = nullptr;  // overrides of a template entry
    const nlohmann::json* rename = nullptr;
    const nlohmann::json* parent = nullptr;
    const std::string* unknown = nullptr;  // the first key that is none of these

    explicit EntryKeys(const nlohmann::json& entry) {
        using namespace std::string_view_literals;
        // The JSON object keeps its keys sorted, so the unknown key reported is the first by name
        // and not the first in the text. "comment" is accepted and dropped.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const nlohmann::json* value = &*it;
            std::string_view k = key;
            if (k == "name"sv)
                name = value;
            else if (k == "rect"sv)
                rect = value;
            else if (k == "components"sv)
                components = value;
            else if (k == "children"sv)
                children = value;
            else if (k == "active"sv)
                active = value;
            else if (k == "layer"sv)
                layer = value;
            else if (k == "tag"sv)
                tag = value;
            else if (k == "transform"sv)
                transform = value;
            else if (k == "template"sv)
                templateName = value;
            else if (k == "set"sv)
                set = value;
            else if (k == "rename"sv)
                rename = value;
            else if (k == "parent"sv)
                parent = value;
            else if (k != "comment"sv && !unknown)
                unknown = &key;
        }
    }
};

namespace {

// Assets handed to documents, by (kind, name), so that a clone finds the same instances.
struct KnownAssets : EngineService {
    // Weak pointers, so this table does not keep an asset alive; a later asset with the same kind
    // and name takes the place of the earlier one.
    std::map<std::pair<int, std::string>, std::weak_ptr<Asset>> byName;
    size_t pruneAt = 256;
    void Remember(AssetKind kind, const std::string& name, const std::shared_ptr<Asset>& asset) {
        if (name.empty() || !asset) return;
        byName[{static_cast<int>(kind), name}] = asset;
        if (byName.size() < pruneAt) return;
        // Expired entries go only when the table reaches pruneAt, and the limit then moves with
        // what is left: 200 live entries set it to 400, 100 set it back to 256. This keeps the
        // cost of the sweeps small per added asset.
        std::erase_if(byName, [](auto& e) { return e.second.expired(); });
        pruneAt = std::max<size_t>(256, byName.size() * 2);
    }
    // Gives null both for a name that was never remembered and for an asset that has since been
    // freed.
    std::shared_ptr<Asset> Find(AssetKind kind, const std::string& name) const {
        auto it = byName.find({static_cast<int>(kind), name});
        return it == byName.end() ? nullptr : it->second.lock();
    }
};

// Deepest nesting of arrays and objects, counted without recursion (the value may be hostile).
size_t NestingDepth(const nlohmann::json& root) {
    size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json*, size_t>> stack{{&root, 1}};
    while (!stack.empty()) {
        auto [j, d] = stack.back();
        stack.pop_back();
        // Plain values are pushed with a depth as well, but are skipped before they can raise the
        // result.
        if (!j->is_structured()) continue;
        deepest = std::max(deepest, d);
        for (const auto& child : *j) stack.push_back({&child, d + 1});
    }
    return deepest;
}

constexpr size_t kMaxJsonNesting = 1000;

// Parsed scene documents by document name, each with the text it was parsed from: a changed file
// or bundle gives other text and is parsed again. Few entries, the least recently used goes.
struct ParsedDocuments : EngineService {
    // Holds the full text, since a match on the name alone would hand out an outdated document.
    struct Entry {
        std::string name;
        std::string text;
        std::shared_ptr<const nlohmann::json> document;
        uint64_t lastUse = 0;
    };
    static constexpr size_t kMaxEntries = 4;
    std::vector<Entry> entries;
    // Serves as a clock: each hit or store takes the next number, so the smallest lastUse marks
    // the entry unused the longest.
    uint64_t uses = 0;

    // The caller gets a share in the document, so it outlives the replacement of its cache entry.
    std::shared_ptr<const nlohmann::json> Find(const std::string& name, const std::string& text) {
        for (auto& e : entries)
            if (e.name == name && e.text == text) {
                e.lastUse = ++uses;
                return e.document;
            }
        return nullptr;
    }
    void Keep(const std::string& name, const std::string& text,
              std::shared_ptr<const nlohmann::json> document) {
        // An entry of the same name is replaced first, even when there is room, so a document
        // never takes two slots. Otherwise a full cache gives up its oldest entry: with lastUse 5,
        // 2, 9 and 7, the second one goes.
        auto slot =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
        if (slot == entries.end() && entries.size() >= kMaxEntries)
            slot = std::min_element(entries.begin(), entries.end(),
                                    [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        // Reached with no slot only while there is still room.
        if (slot == entries.end()) slot = entries.insert(entries.end(), Entry{});
        *slot = Entry{name, text, std::move(document), ++uses};
    }
};

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// An object's components carry its name as well.
void Rename(GameObject& go, const std::string& name) {
    go.name = name;
    for (auto& c : go.Components()) c->name = name;
}

// The count is lowered on each way out of the scope, which matters because the functions using it
// return early on errors.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

// No session exists until Run makes one; until then Fail only logs and AfterInstantiate calls its
// function at once.
DocumentLoader::DocumentLoader(std::string documentName, AssetLookup lookup)
    : m_name(std::move(documentName)), m_lookup(std::move(lookup)) {}

// Makes the loader of a template entry. It shares the outer loader's session, so errors, limits
// and deferred work count for the whole build, and the prefix tells where in the outer document
// the template stands.
DocumentLoader::DocumentLoader(std::string documentName, AssetLookup lookup, Session* session,
                               DocumentLoader* outer, std::string prefix)
    : m_name(std::move(documentName)),
      m_lookup(std::move(lookup)),
      m_session(session),
      m_outer(outer),
      m_prefix(std::move(prefix)) {}

// Defined here because Session is complete only in this file, and its owning pointer needs the
// full type to delete it.
DocumentLoader::~DocumentLoader() = default;

bool DocumentLoader::ParseDocument(const std::string& text, const std::string& documentName,
                                   nlohmann::json& out, std::string& error) {
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        JsonError why = FindJsonError(text);
        error = documentName + ": not valid JSON: " + (why.message.empty() ? "parse error" : why.message) +
                " (byte " + std::to_string(why.position) + ")";
        // Leaves a plain null in `out`, so a caller does not go on with a discarded value.
        out = nullptr;
        return false;
    }
    // Exactly 1000 levels pass and 1001 fail. A caller whose document came through here can set
    // nestingChecked and spare Run the second walk.
    if (NestingDepth(out) > kMaxJsonNesting) {
        error = documentName + ": nested more than " + std::to_string(kMaxJsonNesting) + " levels deep";
        out = nullptr;
        return false;
    }
    return true;
}

bool DocumentLoader::BuildScene(const nlohmann::json& document, Scene& scene, DocumentError& error) {
    std::vector<GameObject*> roots;
    return Run(document, true, nullptr, &scene, roots, error);
}

// An empty result may also come from an empty "objects" list; the error message is filled in only
// when the build failed.
std::vector<GameObject*> DocumentLoader::BuildTemplate(const nlohmann::json& document, Transform* parent,
                                                       Scene* scene, DocumentError& error) {
    std::vector<GameObject*> roots;
    Run(document, false, parent, scene, roots, error);
    return roots;
}

// Runs one complete build. Once the awake batch is open the function goes to its end without an
// early return, so the batch is closed on failure too.
bool DocumentLoader::Run(const nlohmann::json& document, bool sceneDocument, Transform* parent, Scene* scene,
                         std::vector<GameObject*>& roots, DocumentError& error) {
    roots.clear();
    if (!Engine::HasCurrent()) {
        error.message = m_name + ": no engine is running";
        return false;
    }
    // An inner loader works in its outer loader's session; running it would swap that session for
    // a new one.
    if (m_outer) {
        error.message = m_name + ": an inner template loader cannot run on its own";
        return false;
    }
    // Each run starts with a fresh session, so a failure or a limit reached by an earlier run does
    // not carry over.
    m_ownSession = std::make_unique<Session>();
    m_session = m_ownSession.get();
    m_roots.clear();
    Session& s = *m_session;
    Engine& engine = Engine::Current();

    engine.BeginAwakeBatch();
    // The template counts as being built, so an entry that names it again, directly or through
    // another template, is refused.
    if (!sceneDocument) s.templates.push_back(m_name);
    if (!m_nestingChecked && NestingDepth(document) > kMaxJsonNesting)
        Fail("nested more than " + std::to_string(kMaxJsonNesting) + " levels deep");
    else if (CheckDocument(document, sceneDocument))
        BuildObjects(document["objects"], parent, scene, roots);

    // References and other deferred settings resolve once every object exists; Awake waits for them.
    for (size_t i = 0; i < s.deferred.size() && !s.failed; ++i) {
        // The entry is moved out first, and the loop goes by index, because fn may queue more work
        // and make the vector reallocate. What it adds is run by this same loop.
        Session::Deferred d = std::move(s.deferred[i]);
        DocumentLoader* owner = d.owner;
        // The owner can be an inner loader, so the place is restored there and not on this one.
        owner->m_path = d.path;
        owner->m_component = d.component;
        owner->m_setting = d.setting;
        d.fn();
        owner->m_component.clear();
        owner->m_setting.clear();
    }

    bool ok = !s.failed;
    if (!ok) {
        // Newest first, so children go before the parents they were made under. An object that is
        // already gone gives null and is skipped.
        for (auto it = s.made.rbegin(); it != s.made.rend(); ++it)
            if (GameObject* go = it->Get()) engine.DestroyNow(go);
        roots.clear();
        error.message = s.error;
        Debug::LogError("[Documents] " + s.error);
    }
    // The inner loaders' deferred work has run; they are not needed any more.
    s.inner.clear();
    s.deferred.clear();
    // Comes after the deferred settings and the removal of a failed build, so nothing is woken
    // before its references are set.
    engine.EndAwakeBatch();
    return ok;
}

// Checks the top level only. When it returns true, "objects" exists and is a list, which the
// callers need: they index a const document, where a missing key would be undefined behavior.
bool DocumentLoader::CheckDocument(const nlohmann::json& document, bool sceneDocument) {
    m_path.clear();
    if (!document.is_object()) {
        Fail("a document is a JSON object with \"objects\", got " + field_codec_detail::Describe(document));
        return false;
    }
    // A scene may carry "scene" and a template "template" as its name. The name is checked for its
    // type but not otherwise used here.
    const char* nameKey = sceneDocument ? "scene" : "template";
    for (auto& [key, value] : document.items()) {
        if (key == "objects" || key == "comment") continue;
        if (key == nameKey) {
            if (!value.is_string()) {
                Fail(std::string("\"") + nameKey + "\" must be a string");
                return false;
            }
            continue;
        }
        // A scene used as a template gets its own message, since "unknown key" would hide the real
        // mistake.
        if (!sceneDocument && key == "scene") {
            Fail("a scene document, not a template");
            return false;
        }
        Fail("unknown key '" + key + "' (known: " + nameKey + ", objects, comment)");
        return false;
    }
    auto it = document.find("objects");
    if (it == document.end()) {
        Fail("\"objects\" is missing");
        return false;
    }
    if (!it->is_array()) {
        Fail("\"objects\" must be a list, got " + field_codec_detail::Describe(*it));
        return false;
    }
    return true;
}

// Builds the top-level entries and records them in m_roots, where ResolveObject starts its search.
void DocumentLoader::BuildObjects(const nlohmann::json& objects, Transform* parent, Scene* scene,
                                  std::vector<GameObject*>& roots) {
    for (size_t i = 0; i < objects.size() && !Failed(); ++i) {
        const nlohmann::json& entry = objects[i];
        GameObject* go = BuildObject(entry, parent, scene, "", i);
        // Null means a failure has been recorded, so the loop condition ends the build on the next
        // round.
        if (!go) continue;
        roots.push_back(go);
        // The name written in the document is kept beside the object, so references still resolve
        // if the object is renamed later. A template entry without "name" is known by the name of
        // the template's root.
        auto name = entry.find("name");
        m_roots.push_back({name != entry.end() && name->is_string() ? name->get<std::string>() : go->name,
                           Ref<GameObject>(go)});
    }
}

// Returns null exactly when the build has failed. The scene counts only for an object without a
// parent; a child is created in its parent's scene.
GameObject* DocumentLoader::BuildObject(const nlohmann::json& entry, Transform* parent, Scene* scene,
                                        const std::string& parentPath, size_t index) {
    Session& s = *m_session;
    auto pathOf = [&](const std::string& name) {
        return parentPath.empty() ? name : parentPath + "/" + name;
    };
    m_component.clear();
    m_setting.clear();
    if (!entry.is_object()) {
        // No name is known yet, so the error gives the position instead: the third entry under
        // Menu is "Menu/#2".
        m_path = pathOf("#" + std::to_string(index));
        Fail("an object entry must be a JSON object, got " + field_codec_detail::Describe(entry));
        return nullptr;
    }
    const EntryKeys keys(entry);
    // The name used for messages and paths: the entry's own, else the template's, else
    // "GameObject".
    std::string name = "GameObject";
    if (keys.name) {
        if (!keys.name->is_string()) {
            m_path = pathOf("#" + std::to_string(index));
            Fail("\"name\" must be a string");
            return nullptr;
        }
        name = keys.name->get<std::string>();
    } else if (keys.templateName && keys.templateName->is_string()) {
        name = keys.templateName->get<std::string>();
    }
    m_path = pathOf(name);

    if (keys.unknown) {
        Fail("unknown key '" + *keys.unknown +
             "' (known: name, active, layer, tag, transform, rect, components, children, template, set, "
             "rename, parent, comment)");
        return nullptr;
    }
    // These three keys edit the result of a template, so they are refused where there is none
    // instead of being ignored.
    if (!keys.templateName && (keys.set || keys.rename || keys.parent)) {
        const char* key = keys.set ? "set" : keys.rename ? "rename" : "parent";
        Fail(std::string("\"") + key + "\" changes what a template made; this entry builds no template");
        return nullptr;
    }
    // Counted before anything is created, so the entry that goes over the limit makes no object.
    if (++s.objects > kMaxObjects) {
        Fail("the document makes more than " + std::to_string(kMaxObjects) + " objects");
        return nullptr;
    }

    // A copy, because building a template or the children overwrites m_path.
    std::string path = m_path;
    GameObject* go = nullptr;
    if (keys.templateName) {
        go = BuildTemplateEntry(keys, parent, scene);
        if (!go) return nullptr;
        m_path = path;
    } else {
        // The last argument depends on "rect" being present: the kind of transform is settled at
        // creation, and ApplyRect later needs a RectTransform.
        go = GameObject::Create(name, parent ? parent->gameObject()->scene() : scene, keys.rect != nullptr);
        // Recorded at once, so that a failure in any later step still finds the object and
        // destroys it.
        s.made.emplace_back(go);
        if (parent) go->transform()->SetParent(parent, false);
        ApplyObjectSettings(keys, *go);
        if (Failed()) return nullptr;
        if (keys.components) BuildComponents(*keys.components, *go);
    }
    if (Failed()) return nullptr;
    // Applies to template entries as well: their "children" are added below the template's first
    // root.
    if (keys.children) {
        m_path = path;
        BuildChildren(*keys.children, *go);
    }
    m_path = path;
    return Failed() ? nullptr : go;
}

// Builds a template through an inner loader and then lays the entry's own changes over it. Order:
// the template's objects, "set", "rename" and "parent", and last the entry's name and object
// settings.
GameObject* DocumentLoader::BuildTemplateEntry(const EntryKeys& keys, Transform* parent, Scene* scene) {
    Session& s = *m_session;
    const nlohmann::json& t = *keys.templateName;
    if (!t.is_string()) {
        Fail("\"template\" must be a template name");
        return nullptr;
    }
    if (keys.components) {
        Fail("a template entry takes no \"components\"; they come from the template");
        return nullptr;
    }
    std::string templateName = t.get<std::string>();
    // Only the templates now under construction are searched, so the same template may appear side
    // by side many times, while A inside B inside A is refused.
    if (std::find(s.templates.begin(), s.templates.end(), templateName) != s.templates.end()) {
        Fail("template '" + templateName + "' includes itself");
        return nullptr;
    }
    DepthGuard guard(s.depth);
    if (s.depth > kMaxDepth) {
        Fail("objects and templates nested more than " + std::to_string(kMaxDepth) + " levels deep");
        return nullptr;
    }
    // A missing asset and one that is not a TemplateAsset both end as null and give the same
    // error.
    auto asset = std::dynamic_pointer_cast<TemplateAsset>(LoadAsset(templateName, AssetKind::Template));
    if (!asset) {
        Fail("unknown template '" + templateName + "'");
        return nullptr;
    }

    // The template's own lookup comes first, so the assets it names are looked for where it came
    // from and not where it is used.
    AssetLookup lookup = asset->assetLookup ? asset->assetLookup : m_lookup;
    // The prefix grows with each level, giving messages such as "scenes/Main.json: object 'Menu':
    // in template Button: object 'Label': ...".
    std::unique_ptr<DocumentLoader> inner(new DocumentLoader(templateName, std::move(lookup), m_session, this,
                                                             m_prefix + Location() + ": in template "));
    inner->m_cloning = m_cloning;
    DocumentLoader* raw = inner.get();
    // The session takes ownership, because deferred settings may use the inner loader long after
    // this function returns.
    s.inner.push_back(std::move(inner));

    std::vector<GameObject*> roots;
    // Deferred work from this index on belongs to the template, and this is the part that
    // overrides may replace.
    size_t templateDeferred = s.deferred.size();
    s.templates.push_back(templateName);
    if (raw->CheckDocument(asset->document(), false))
        raw->BuildObjects(asset->document()["objects"], parent, scene, roots);
    s.templates.pop_back();
    if (Failed()) return nullptr;
    // The entry needs one object to carry its name, settings and children, so an empty template is
    // an error here.
    if (roots.empty()) {
        Fail("template '" + templateName + "' has no objects");
        return nullptr;
    }

    // Further roots of the template sit beside the first; at the top they are roots of this document too.
    if (!parent)
        for (size_t i = 1; i < roots.size(); ++i)
            m_roots.push_back({roots[i]->name, Ref<GameObject>(roots[i])});
    GameObject* go = roots.front();
    ApplyOverrides(keys, *raw, *go, templateDeferred);
    if (Failed()) return nullptr;
    if (keys.name) Rename(*go, keys.name->get<std::string>());
    ApplyObjectSettings(keys, *go);
    return Failed() ? nullptr : go;
}

// Keys that are absent leave the object as it is, which for a template entry means as the template
// made it.
void DocumentLoader::ApplyObjectSettings(const EntryKeys& keys, GameObject& go) {
    if (const nlohmann::json* it = keys.active) {
        if (!it->is_boolean())
            return Fail("\"active\" must be true or false, got " + field_codec_detail::Describe(*it));
        go.SetActive(it->get<bool>());
    }
    if (const nlohmann::json* it = keys.layer) {
        // A number too large for int64_t wraps to a negative one and is refused by the same test.
        // 2.0 is refused as well, because it is stored as a floating-point number.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31)
            return Fail("\"layer\" must be a whole number from 0 to 31, got " +
                        field_codec_detail::Describe(*it));
        go.layer = it->get<int>();
    }
    if (const nlohmann::json* it = keys.tag) {
        if (!it->is_string())
            return Fail("\"tag\" must be a string, got " + field_codec_detail::Describe(*it));
        go.tag = it->get<std::string>();
    }
    if (keys.transform) ApplyTransform(*keys.transform, *go.transform());
    if (Failed()) return;
    if (keys.rect) ApplyRect(*keys.rect, go);
}

void DocumentLoader::ApplyTransform(const nlohmann::json& settings, Transform& t) {
    if (!settings.is_object())
        return Fail("\"transform\" must be an object, got " + field_codec_detail::Describe(settings));
    bool isRect = dynamic_cast<RectTransform*>(&t) != nullptr;
    for (auto& [key, value] : settings.items()) {
        // Set before the value is read, so an error shows the setting as 'transform.position'.
        m_setting.assign("transform.").append(key);
        if (key == "position") {
            if (isRect) return Fail("a rect object is placed by \"rect\" (anchoredPosition and z)");
            Vector3 p;
            if (!FieldCodec<Vector3>::Read(value, p, *this)) return;
            t.set_localPosition(p);
        } else if (key == "rotation") {
            Quaternion q;
            if (!FieldCodec<Quaternion>::Read(value, q, *this)) return;
            t.set_localRotation(q);
        } else if (key == "scale") {
            // A single number scales evenly; a list needs all three axes (a missing z would flatten).
            if (value.is_number()) {
                // A scale of 2 becomes (2, 2, 2).
                float f = value.get<float>();
                t.set_localScale({f, f, f});
                continue;
            }
            Vector3 s;
            if (!value.is_array() || value.size() != 3)
                return Fail("expected [x, y, z] or a number, got " + field_codec_detail::Describe(value));
            if (!FieldCodec<Vector3>::Read(value, s, *this)) return;
            t.set_localScale(s);
        } else {
            // The message names the key itself, so the location should not repeat it.
            m_setting.clear();
            return Fail("unknown key 'transform." + key + "' (known: position, rotation, scale)");
        }
    }
    m_setting.clear();
}

// Writes straight into the fields of the RectTransform; keys that are not given keep their present
// values.
void DocumentLoader::ApplyRect(const nlohmann::json& settings, GameObject& go) {
    auto* rt = dynamic_cast<RectTransform*>(go.transform());
    if (!rt)
        return Fail(
            "\"rect\" is set on an object without a rect transform (a template root made without \"rect\")");
    if (!settings.is_object())
        return Fail("\"rect\" must be an object, got " + field_codec_detail::Describe(settings));
    using namespace std::string_view_literals;
    for (auto& [key, value] : settings.items()) {
        // Assigned in place: the buffer is reused from object to object.
        m_setting.assign("rect.").append(key);
        std::string_view k = key;
        // Stays null for "z", which is a single number, and for unknown keys; the five keys that
        // take a pair share one read.
        Vector2* target = nullptr;
        if (k == "anchorMin"sv)
            target = &rt->anchorMin;
        else if (k == "anchorMax"sv)
            target = &rt->anchorMax;
        else if (k == "pivot"sv)
            target = &rt->pivot;
        else if (k == "anchoredPosition"sv)
            target = &rt->anchoredPosition;
        else if (k == "size"sv)
            target = &rt->sizeDelta;
        if (target) {
            if (!FieldCodec<Vector2>::Read(value, *target, *this)) return;
        } else if (k == "z"sv) {
            if (!FieldCodec<float>::Read(value, rt->localZ, *this)) return;
        } else {
            m_setting.clear();
            return Fail("unknown key 'rect." + key +
                        "' (known: anchorMin, anchorMax, pivot, anchoredPosition, size, z)");
        }
    }
    m_setting.clear();
}

// Adds the components in list order. On an error it just returns: the half-built object is in the
// session's list and goes with the rest.
void DocumentLoader::BuildComponents(const nlohmann::json& list, GameObject& go) {
    if (!list.is_array())
        return Fail("\"components\" must be a list, got " + field_codec_detail::Describe(list));
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        // Clears what the previous component left, so errors found before the type is known name
        // this one by its number alone.
        m_component.clear();
        m_setting.clear();
        if (!entry.is_object())
            return Fail("component #" + std::to_string(i) + " must be an object, got " +
                        field_codec_detail::Describe(entry));
        auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string())
            return Fail("component #" + std::to_string(i) + " has no \"type\"");
        std::string type = typeIt->get<std::string>();
        // Each object already has its transform, and the entry keys of those names set it.
        if (type == "Transform" || type == "RectTransform")
            return Fail("the transform is set with \"transform\" and \"rect\", not as a component");
        const ComponentTypeInfo* info = ComponentRegistry::Get().Find(type);
        if (!info) return Fail("unknown component type '" + type + "'");
        m_component = type;
        // A typo in a setting should not leave a half-made component behind: check names first.
        if (!CheckSettingNames(*info, entry)) return;
        Component* comp = info->add(go);
        if (!comp) return Fail("the component could not be added");
        // No replace index: the component is new, so nothing queued earlier can belong to it.
        ReadSettings(*info, *comp, entry, std::nullopt);
        if (Failed()) return;
    }
    m_component.clear();
}

// Lets "type" and "enabled" through beside the registered fields. ReadSettings relies on this
// check and takes a name without a field to be "enabled".
bool DocumentLoader::CheckSettingNames(const ComponentTypeInfo& info, const nlohmann::json& settings) {
    for (auto& [key, value] : settings.items()) {
        if (key == "type" || info.FindField(key) || key == "enabled") continue;
        std::vector<std::string> known;
        for (auto& f : info.fields) known.push_back(f.name);
        Fail("unknown setting '" + key + "'" +
             (known.empty() ? " (it has none)" : " (known: " + Join(known) + ")"));
        return false;
    }
    return true;
}

// Reads the settings into one component, for a new component and for "set" overrides alike.
// replaceFrom is given for overrides only and is the index where the template's deferred work
// begins.
void DocumentLoader::ReadSettings(const ComponentTypeInfo& info, Component& comp,
                                  const nlohmann::json& settings, std::optional<size_t> replaceFrom) {
    // AfterInstantiate stores this pointer with the work it queues, which lets a later override
    // recognize and remove that work.
    m_reading = &comp;
    for (auto& [key, value] : settings.items()) {
        if (key == "type") continue;
        const FieldInfo* field = info.FindField(key);
        m_setting = key;
        if (replaceFrom) {
            // What the template left to resolve later would otherwise overwrite the new value.
            auto& deferred = m_session->deferred;
            // If the template queued a reference to "A" for this setting and the override names
            // "B", the entry for "A" is removed here, before the read below queues its own.
            // Entries before the index belong to other objects and are left alone.
            deferred.erase(
                std::remove_if(
                    deferred.begin() + static_cast<ptrdiff_t>(*replaceFrom), deferred.end(),
                    [&](const Session::Deferred& d) { return d.target == &comp && d.setting == m_setting; }),
                deferred.end());
        }
        if (!field) {  // "enabled", which every component has
            if (!value.is_boolean()) {
                Fail("expected true or false, got " + field_codec_detail::Describe(value));
                break;
            }
            comp.set_enabled(value.get<bool>());
            continue;
        }
        // Both flags describe one setting only; left over from the last one, they could excuse an
        // unrelated failure.
        m_assetMissing = false;
        m_failureExcused = false;
        bool ok = field->read(comp, value, *this);
        // Fail has already logged a warning for the missing asset of a clone, so the loop goes on
        // with the next setting.
        if (!ok && m_failureExcused) continue;
        // A reader may return false without giving a reason, and the build must still stop with a
        // message.
        if (!ok && !Failed()) Fail("bad value " + field_codec_detail::Describe(value));
        // Leaves the loop instead of returning, so that m_reading is reset below.
        if (Failed()) break;
    }
    m_reading = nullptr;
    if (!Failed()) m_setting.clear();
}

void DocumentLoader::ApplyOverrides(const EntryKeys& keys, DocumentLoader& inner, GameObject& root,
                                    size_t templateDeferred) {
    std::string entryPath = m_path;
    if (keys.set) ApplySet(*keys.set, root, templateDeferred);
    m_path = entryPath;
    m_component.clear();
    // Moves come after "set", so the paths in "set" name the template's objects as the template
    // wrote them.
    if (!Failed() && (keys.rename || keys.parent)) ApplyMoves(keys, inner, root);
    m_path = entryPath;
}

void DocumentLoader::ApplySet(const nlohmann::json& set, GameObject& root, size_t templateDeferred) {
    if (!set.is_object())
        return Fail("\"set\" must be an object of \"child/path/ComponentType\": { settings }, got " +
                    field_codec_detail::Describe(set));
    std::string entryPath = m_path;
    for (auto& [key, settings] : set.items()) {
        // The last slash splits path from type: "Panel/Title/Text" is the component Text on
        // Panel/Title, and "Image" alone is one on the root.
        size_t slash = key.rfind('/');
        std::string child = slash == std::string::npos ? "" : key.substr(0, slash);
        std::string type = slash == std::string::npos ? key : key.substr(slash + 1);
        m_path = child.empty() ? entryPath : entryPath + "/" + child;
        m_component.clear();
        Transform* t = child.empty() ? root.transform() : root.transform()->Find(child);
        if (!t) return Fail("\"set\": the template has no object '" + child + "'");
        const ComponentTypeInfo* info = ComponentRegistry::Get().Find(type);
        if (!info) return Fail("\"set\": unknown component type '" + type + "'");
        m_component = type;
        Component* comp = nullptr;
        // With several components of the type on one object, the first gets the settings.
        for (auto& c : t->gameObject()->Components())
            if (type == c->TypeName()) {
                comp = c.get();
                break;
            }
        if (!comp) return Fail("\"set\": the object has no such component");
        if (!settings.is_object())
            return Fail("\"set\" takes an object of settings, got " + field_codec_detail::Describe(settings));
        // Refused here because CheckSettingNames accepts "type" and ReadSettings skips it, so it
        // would be ignored without a word.
        if (settings.contains("type"))
            return Fail("\"set\": the key names the type; \"type\" is not a setting");
        if (!CheckSettingNames(*info, settings)) return;
        ReadSettings(*info, *comp, settings, templateDeferred);
        if (Failed()) return;
    }
}

// Works in three passes: look up the objects, check the new names and parents, then change. An
// error in the first two leaves the hierarchy untouched.
void DocumentLoader::ApplyMoves(const EntryKeys& keys, DocumentLoader& inner, GameObject& root) {
    // Starts as the root's present name, but the name from the template's document wins, since
    // references inside the template are written with it.
    std::string rootName = root.name;
    for (auto& r : inner.m_roots)
        if (r.object.Get() == &root) rootName = r.documentName;
    struct Move {
        std::string path;
        GameObject* object;
        const nlohmann::json* value;
        bool rename;
    };
    // Every path is looked up before anything changes, so each one names the template as written.
    std::vector<Move> moves;
    // "rename" comes first, but both lists use the old paths, so an object can be renamed and
    // moved by the same entry.
    for (const nlohmann::json* list : {keys.rename, keys.parent}) {
        if (!list) continue;
        const char* what = list == keys.rename ? "rename" : "parent";
        if (!list->is_object())
            return Fail(std::string("\"") + what + "\" must be an object of \"child/path\": " +
                        (list == keys.rename ? "\"new name\"" : "\"new/parent/path\"") + ", got " +
                        field_codec_detail::Describe(*list));
        for (auto& [path, value] : list->items()) {
            if (path.empty())
                return Fail(std::string("\"") + what +
                            "\": the root is named by \"name\" and placed by the entry");
            Transform* t = root.transform()->Find(path);
            if (!t) return Fail(std::string("\"") + what + "\": the template has no object '" + path + "'");
            if (!value.is_string())
                return Fail(std::string("\"") + what + "\" of '" + path + "' must be a string, got " +
                            field_codec_detail::Describe(value));
            moves.push_back({path, t->gameObject(), &value, list == keys.rename});
        }
    }
    std::vector<std::pair<GameObject*, Transform*>> parents;
    for (const Move& m : moves) {
        const std::string& to = m.value->get_ref<const std::string&>();
        if (m.rename) {
            if (to.empty() || to.find('/') != std::string::npos)
                return Fail("\"rename\" of '" + m.path + "' must be a name without '/', got '" + to + "'");
            continue;
        }
        // An empty target path means the template's root.
        Transform* newParent = to.empty() ? root.transform() : root.transform()->Find(to);
        if (!newParent)
            return Fail("\"parent\" of '" + m.path + "': the template has no object '" + to + "'");
        for (Transform* up = newParent; up; up = up->parent())
            if (up == m.object->transform())
                return Fail("\"parent\" of '" + m.path + "': '" + to + "' is the object itself or below it");
        parents.push_back({m.object, newParent});
    }
    for (const Move& m : moves) {
        // Remembers the old full path in the inner loader. If Old below Root is renamed to New, a
        // reference inside the template to "Root/Old/Label" still finds its object through
        // ResolveObject.
        inner.m_moved.push_back({rootName + "/" + m.path, Ref<GameObject>(m.object)});
        if (m.rename) Rename(*m.object, m.value->get<std::string>());
    }
    // Runs after the last path lookup, since a changed parent would make the written paths point
    // elsewhere.
    for (auto& [object, newParent] : parents) object->transform()->SetParent(newParent, false);
}

void DocumentLoader::BuildChildren(const nlohmann::json& list, GameObject& go) {
    if (!list.is_array())
        return Fail("\"children\" must be a list, got " + field_codec_detail::Describe(list));
    Session& s = *m_session;
    // Counts against the same limit as templates, which bounds the recursion between BuildObject
    // and this function.
    DepthGuard guard(s.depth);
    if (s.depth > kMaxDepth)
        return Fail("objects and templates nested more than " + std::to_string(kMaxDepth) + " levels deep");
    // The copy is passed down because BuildObject rewrites m_path while it still uses the parent
    // path it was given.
    std::string path = m_path;
    for (size_t i = 0; i < list.size() && !Failed(); ++i)
        BuildObject(list[i], go.transform(), nullptr, path, i);
    m_path = path;
}

bool DocumentLoader::Failed() const {
    return m_session && m_session->failed;
}

// Puts together as much as is known, for example "scenes/Main.json: object 'Menu/Title', component
// 'Text', setting 'font'".
std::string DocumentLoader::Location() const {
    std::string out = m_name;
    if (!m_path.empty()) out += ": object '" + m_path + "'";
    if (!m_component.empty()) out += ", component '" + m_component + "'";
    if (!m_setting.empty()) out += ", setting '" + m_setting + "'";
    return out;
}

// Ends in one of three ways: a warning when a clone misses an asset, a log line when no build is
// running, or the session's first error, which stops the build and which Run logs.
void DocumentLoader::Fail(const std::string& message) {
    if (m_cloning && m_assetMissing) {
        Debug::LogWarning("[Documents] " + m_prefix + Location() + ": " + message +
                          "; the clone leaves it empty");
        // Used up by this one failure, so the next is judged by itself; m_failureExcused tells
        // ReadSettings to carry on.
        m_assetMissing = false;
        m_failureExcused = true;
        return;
    }
    if (!m_session) {
        Debug::LogError("[Documents] " + m_prefix + Location() + ": " + message);
        return;
    }
    if (m_session->failed) return;  // the first error is the one reported
    m_session->failed = true;
    m_session->error = m_prefix + Location() + ": " + message;
}

void DocumentLoader::AfterInstantiate(std::function<void()> fn) {
    if (!fn) return;
    // Without a session there are no objects still to come, so the function can run now.
    if (!m_session) {
        fn();
        return;
    }
    // The place is copied, because these fields will have moved on by the time the function runs.
    m_session->deferred.push_back({this, m_reading, m_path, m_component, m_setting, std::move(fn)});
}

// Searches the roots of the loaded scenes, the active scene first, so it wins when two scenes have
// a root of the same name.
GameObject* DocumentLoader::FindInScenes(const std::string& path) const {
    if (path.empty() || !Engine::HasCurrent()) return nullptr;
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    auto search = [&](const Scene& scene) -> GameObject* {
        for (Transform* t : scene.RootTransforms()) {
            GameObject* go = t->gameObject();
            // The document's own objects are reached by plain paths; these are the others.
            if (!go->IsAlive() || go->name != first || (m_session && m_session->Made(go->GetInstanceID())))
                continue;
            // A root of the right name without the rest of the path does not end the search;
            // another root with that name may have it.
            if (slash == std::string::npos) return go;
            if (Transform* found = t->Find(path.substr(slash + 1))) return found->gameObject();
        }
        return nullptr;
    };
    Scene* active = SceneManager::GetActiveScenePtr();
    if (active)
        if (GameObject* go = search(*active)) return go;
    for (auto& scene : Engine::Current().Scenes().scenes)
        if (scene.get() != active)
            if (GameObject* go = search(*scene)) return go;
    return nullptr;
}

// Looks from near to far: moved objects, this document's roots, the outer document, then the
// loaded scenes. A template can so refer to objects of the document that includes it.
GameObject* DocumentLoader::ResolveObject(const std::string& path) {
    if (path.empty()) return nullptr;
    // A leading slash names an object of the loaded scenes, never one of the document.
    if (path[0] == '/') return FindInScenes(path.substr(1));
    // The deepest moved object on the path is where the rest of it continues.
    const Root* via = nullptr;
    // The longest old path wins, and it must end at a slash or at the end of the text: with
    // "Panel/Box" moved, "Panel/Box/Icon" matches and "Panel/Boxes" does not.
    for (auto& moved : m_moved) {
        const std::string& from = moved.documentName;
        if (path.compare(0, from.size(), from) == 0 &&
            (path.size() == from.size() || path[from.size()] == '/') &&
            (!via || from.size() > via->documentName.size()))
            via = &moved;
    }
    // A moved object that no longer exists is passed over, and the ordinary search below gets its
    // turn. If it does exist, a miss beneath it is final.
    if (GameObject* go = via ? via->object.Get() : nullptr) {
        if (path.size() == via->documentName.size()) return go;
        Transform* t = go->transform()->Find(path.substr(via->documentName.size() + 1));
        return t ? t->gameObject() : nullptr;
    }
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    // Compares the names as written, not the present ones, and goes on to the next root of the
    // same name when the rest of the path is not found.
    for (auto& root : m_roots) {
        GameObject* go = root.object.Get();
        if (!go || root.documentName != first) continue;
        if (slash == std::string::npos) return go;
        if (Transform* t = go->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    // The outer loader repeats these steps with its own roots, so the scenes are searched by the
    // outermost one.
    if (m_outer) return m_outer->ResolveObject(path);
    return FindInScenes(path);
}

std::shared_ptr<Asset> DocumentLoader::LoadAsset(const std::string& name, AssetKind kind) {
    if (name.empty() || !Engine::HasCurrent()) {
        // Set only while cloning; this is what lets Fail turn the error into a warning.
        m_assetMissing = m_cloning;
        return nullptr;
    }
    auto& known = Engine::Current().Service<KnownAssets>();
    // A clone first takes the very instance that was handed out before, while an ordinary build
    // always asks the lookup. An asset that has been freed is loaded again.
    if (m_cloning)
        if (auto asset = known.Find(kind, name)) return asset;
    std::shared_ptr<Asset> asset = m_lookup ? m_lookup(name, kind) : Resources::Load(name, kind);
    if (asset)
        known.Remember(kind, name, asset);
    else
        m_assetMissing = m_cloning;
    return asset;
}

// Enters an asset under its own kind and name without loading it, so that a later clone can find
// that instance.
void DocumentLoader::RememberAsset(const std::shared_ptr<Asset>& asset) {
    if (!asset || !Engine::HasCurrent()) return;
    Engine::Current().Service<KnownAssets>().Remember(asset->Kind(), asset->name, asset);
}

// Uses the cached document when both name and text match, and parses otherwise. Each failure
// returns false with a message in `error`.
bool BuildSceneFromDocument(const std::string& json, const std::string& documentName, Scene& scene,
                            std::string& error, AssetLookup lookup) {
    if (!Engine::HasCurrent()) {
        error = documentName + ": no engine is running";
        return false;
    }
    auto& parsed = Engine::Current().Service<ParsedDocuments>();
    // Held here: a build may load other documents and push this one out of the cache.
    std::shared_ptr<const nlohmann::json> doc = parsed.Find(documentName, json);
    if (!doc) {
        auto fresh = std::make_shared<nlohmann::json>();
        if (!DocumentLoader::ParseDocument(json, documentName, *fresh, error)) {
            Debug::LogError("[Documents] " + error);
            return false;
        }
        doc = fresh;
        // Stored before the build, so a document that parses but cannot be built is still not
        // parsed again while its text stays the same.
        parsed.Keep(documentName, json, doc);
    }
    DocumentLoader loader(documentName, std::move(lookup));
    // Holds on both routes: only documents that passed ParseDocument, and with it the nesting
    // check, are put into the cache.
    loader.set_nestingChecked(true);
    DocumentError e;
    // Run has logged a build error by now, so it is only passed on here; parse errors are logged
    // above.
    if (!loader.BuildScene(*doc, scene, e)) {
        error = e.message;
        return false;
    }
    return true;
}
