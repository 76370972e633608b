#pragma once
// Builds scene and template documents into live objects (the format is described in
// resources/README.md).
//
// A build runs inside an awake batch: every object of the document is made and every reference
// resolved before the first Awake. Any error (bad JSON, a wrong shape, an unknown component type
// or setting, a bad value, a reference or template that does not resolve) fails the whole build:
// what was made is destroyed again and the error names the document, the object and the problem.
//
//   scenes/Start.json: object 'Canvas/startPlay', component 'Image', setting 'sprite': no sprite asset named
//   'ui/pla'
//
// An entry that builds a template may change what the template made, so a repeated layout is one
// template and a few lines per use. Paths are relative to the template's root and use the
// template's own names:
//
//   { "template": "Prefabs/ModuleTile", "name": "Module_dinosaur",
//     "set": { "ModuleItem": { "category": "dinosaur" }, "Icon/Image": { "sprite": "ui/modules/dinosaur" } },
//     "rename": { "Label": "Caption" }, "parent": { "Downloaded": "Icon" } }
//
// "set" reads settings into the first component of that type on the root ("Type") or on a child
// ("child/path/Type"), as a component entry would; they replace the template's, references included.
// "rename" gives children new names and "parent" moves them under another object of the template
// ("" is the root); the template's own references still find them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/resources/AssetLookup.h"

struct ComponentTypeInfo;

struct DocumentError {
    std::string message;
};

class DocumentLoader : public DocumentContext {
public:
    explicit DocumentLoader(std::string documentName, AssetLookup lookup = {});
    ~DocumentLoader() override;
    DocumentLoader(const DocumentLoader&) = delete;
    DocumentLoader& operator=(const DocumentLoader&) = delete;

    // Parses document text without throwing; the error names the document, the line, column and
    // byte offset.
    static bool ParseDocument(const std::string& text, const std::string& documentName, nlohmann::json& out,
                              std::string& error);

    // Makes a scene document's objects roots of `scene`.
    bool BuildScene(const nlohmann::json& document, Scene& scene, DocumentError& error);
    // Makes a template document's objects children of `parent`, or roots of `scene` (the active
    // scene when null). Answers the roots made, none on failure.
    std::vector<GameObject*> BuildTemplate(const nlohmann::json& document, Transform* parent, Scene* scene,
                                           DocumentError& error);

    // Clones keep the very assets of their original (see Instantiate.h); an asset that cannot be
    // found again leaves the clone's setting empty with a warning instead of failing the clone.
    void set_cloning(bool on) { m_cloning = on; }
    // The document came from ParseDocument, which bounds its nesting already, so the build does
    // not walk the whole tree again to check it.
    void set_nestingChecked(bool on) { m_nestingChecked = on; }

    // Makes an asset findable again by name for clones of objects that use it. Assets that a
    // document loads are remembered already; a layer that hands out assets another way (bundles)
    // calls this.
    static void RememberAsset(const std::shared_ptr<Asset>& asset);

    // DocumentContext
    const std::string& DocumentName() const override { return m_name; }
    std::string ObjectPath() const override { return m_path; }
    void AfterInstantiate(std::function<void()> fn) override;
    GameObject* ResolveObject(const std::string& path) override;
    void Fail(const std::string& message) override;
    std::shared_ptr<Asset> LoadAsset(const std::string& name, AssetKind kind) override;

    static constexpr int kMaxDepth = 200;          // nesting of children and templates
    static constexpr size_t kMaxObjects = 200000;  // objects one build may make

private:
    struct Session;
    struct EntryKeys;
    DocumentLoader(std::string documentName, AssetLookup lookup, Session* session, DocumentLoader* outer,
                   std::string prefix);

    bool Run(const nlohmann::json& document, bool sceneDocument, Transform* parent, Scene* scene,
             std::vector<GameObject*>& roots, DocumentError& error);
    bool CheckDocument(const nlohmann::json& document, bool sceneDocument);
    void BuildObjects(const nlohmann::json& objects, Transform* parent, Scene* scene,
                      std::vector<GameObject*>& roots);
    GameObject* BuildObject(const nlohmann::json& entry, Transform* parent, Scene* scene,
                            const std::string& parentPath, size_t index);
    GameObject* BuildTemplateEntry(const EntryKeys& keys, Transform* parent, Scene* scene);
    void BuildComponents(const nlohmann::json& list, GameObject& go);
    bool CheckSettingNames(const ComponentTypeInfo& info, const nlohmann::json& settings);
    // With `replaceFrom`, deferred settings from that index on belong to a template whose settings
    // these replace.
    void ReadSettings(const ComponentTypeInfo& info, Component& comp, const nlohmann::json& settings,
                      std::optional<size_t> replaceFrom);
    void ApplyOverrides(const EntryKeys& keys, DocumentLoader& inner, GameObject& root,
                        size_t templateDeferred);
    void ApplySet(const nlohmann::json& set, GameObject& root, size_t templateDeferred);
    void ApplyMoves(const EntryKeys& keys, DocumentLoader& inner, GameObject& root);
    void BuildChildren(const nlohmann::json& list, GameObject& go);
    void ApplyObjectSettings(const EntryKeys& keys, GameObject& go);
    void ApplyTransform(const nlohmann::json& settings, Transform& t);
    void ApplyRect(const nlohmann::json& settings, GameObject& go);
    bool Failed() const;
    std::string Location() const;
    GameObject* FindInScenes(const std::string& path) const;

    std::string m_name;
    AssetLookup m_lookup;
    std::unique_ptr<Session> m_ownSession;
    Session* m_session = nullptr;
    DocumentLoader* m_outer = nullptr;
    std::string m_prefix;  // where an inner template sits in the outer document
    bool m_cloning = false;
    bool m_nestingChecked = false;

    // Where reading is: the object path (by document names), component and setting.
    std::string m_path;
    std::string m_component;
    std::string m_setting;
    const Component* m_reading = nullptr;  // the component whose settings are being read
    bool m_assetMissing = false;
    bool m_failureExcused = false;

    struct Root {
        std::string documentName;
        Ref<GameObject> object;
    };
    std::vector<Root> m_roots;
    // Objects of this template that the entry using it renamed or moved, by their path in the
    // template, so that the template's references to them still resolve.
    std::vector<Root> m_moved;
};

// Builds a scene document (text) into `scene`; false with `error` set when it fails, in which
// case nothing of the document stays in the scene. The parsed form of the last few documents is
// kept per engine and used again while the text is the same, so switching back and forth between
// large scenes does not parse them each time.
bool BuildSceneFromDocument(const std::string& json, const std::string& documentName, Scene& scene,
                            std::string& error, AssetLookup lookup = {});
