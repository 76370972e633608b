#pragma once
// Loads a model of a pick under its own object (the view target) and removes it again.
//
//   loader->DynamicLoadModelInAssetBundleById("dinosaur-models", "dino_t_rex",
//                                             [](GameObject* model) { ... });   // template "t_rex"
//
// A model id is "prefix_template": split at the first "_" (further "_" stay in the template name);
// an id that does not give two non-empty parts loads nothing.
//
// The template name is looked for first as a model file (.glb), then as an object template (a
// stand-in model document). When neither loads but the name is there otherwise (a model file that
// was refused, or only a picture), the view gets a stand-in named `id`: the picture of that name,
// else `caption` (or the template name) as 3D text, and the app carries on. When nothing of the
// name is there at all, nothing is created and `func` is not called.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Task.h"

class GameObject;

class ModelLoader : public Component {
    GLOBE_COMPONENT(ModelLoader)
public:
    using ModelCallback = std::function<void(GameObject*)>;

    // Built-in model templates: the whole id, then the template name.
    std::string path = "Models/{0}/1/{1}";

    // The template from the bundle (as a module loads it: from the cache first).
    void DynamicLoadModelInAssetBundleById(const std::string& assetBundle, const std::string& id,
                                           ModelCallback func, const std::string& caption = "");
    // The template from the built-in resources at `path`.
    void DynamicLoadModelById(const std::string& id, ModelCallback func, const std::string& caption = "");
    // An asynchronous built-in load; `fn` gets the asset or null. Nothing is called when the load
    // cannot start.
    void LoadAsync(const std::string& resourcePath, std::function<void(std::shared_ptr<Asset>)> fn,
                   AssetKind kind = AssetKind::Template);
    // Destroys every child of this object.
    void DestroyModel();

    // The template name of a model id, or "" when the id does not have two parts.
    static std::string TemplateNameOf(const std::string& id);

    // The height in world units of a stand-in picture or caption.
    float standInHeight = 1.0f;

    // Loads one asset of a kind by name, into the pointer, from wherever the loader reads.
    using Fetch = std::function<Task(AssetKind, std::shared_ptr<Asset>*)>;

private:
    // `mayHave` says which kinds are worth asking `fetch` for.
    static Task LoadModel(Ref<ModelLoader> self, std::string id, std::string caption, ModelCallback func,
                          Fetch fetch, std::function<bool(AssetKind)> mayHave);
    void Place(const std::shared_ptr<Asset>& asset, const std::string& id, const std::string& caption,
               const ModelCallback& func);
    GameObject* StandIn(const std::shared_ptr<Asset>& picture, const std::string& id,
                        const std::string& caption);
};
