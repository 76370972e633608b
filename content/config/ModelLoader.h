#pragma once
// Loads a model of a pick under its own object (the view target) and removes it again.
//
//   loader->DynamicLoadModelInAssetBundleById("dinosaur-models", "dino_t_rex",
//                                             [](GameObject* model) { ... });   // template "t_rex"
//
// A model id is "prefix_template": split at the first "_" (further "_" stay in the template name);
// an id that does not give two non-empty parts loads nothing.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

class GameObject;

class ModelLoader : public Component {
    GLOBE_COMPONENT(ModelLoader)
public:
    using ModelCallback = std::function<void(GameObject*)>;

    // Built-in model templates: the whole id, then the template name.
    std::string path = "Models/{0}/1/{1}";

    // The template from the bundle (as a module loads it: from the cache first).
    void DynamicLoadModelInAssetBundleById(const std::string& assetBundle, const std::string& id,
                                           ModelCallback func);
    // The template from the built-in resources at `path`.
    void DynamicLoadModelById(const std::string& id, ModelCallback func);
    // An asynchronous built-in load; `fn` gets the asset or null. Nothing is called when the load
    // cannot start.
    void LoadAsync(const std::string& resourcePath, std::function<void(std::shared_ptr<Asset>)> fn,
                   AssetKind kind = AssetKind::Template);
    // Destroys every child of this object.
    void DestroyModel();

    // The template name of a model id, or "" when the id does not have two parts.
    static std::string TemplateNameOf(const std::string& id);

private:
    void Place(const std::shared_ptr<Asset>& asset, const std::string& id, const ModelCallback& func);
};
