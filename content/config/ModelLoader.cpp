#include "content/config/ModelLoader.h"

#include "content/Utilities.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/TemplateAsset.h"

GLOBE_REGISTER(ModelLoader, [](auto& t) { t.Field("path", &ModelLoader::path); });

namespace {

std::string Format2(std::string pattern, const std::string& a, const std::string& b) {
    for (auto [key, value] : {std::pair<const char*, const std::string*>{"{0}", &a}, {"{1}", &b}})
        for (size_t at = pattern.find(key); at != std::string::npos;
             at = pattern.find(key, at + value->size()))
            pattern.replace(at, 3, *value);
    return pattern;
}

}  // namespace

std::string ModelLoader::TemplateNameOf(const std::string& id) {
    // Split into at most two pieces, empty pieces dropped: separators before the first piece
    // and right after it do not count.
    size_t start = id.find_first_not_of('_');
    if (start == std::string::npos) return "";
    size_t cut = id.find('_', start);
    if (cut == std::string::npos) return "";
    size_t rest = id.find_first_not_of('_', cut);
    if (rest == std::string::npos) return "";
    return id.substr(rest);
}

void ModelLoader::DynamicLoadModelInAssetBundleById(const std::string& assetBundle, const std::string& id,
                                                    ModelCallback func) {
    std::string name = TemplateNameOf(id);
    if (name.empty()) return;
    Debuger::Log("Loading " + name);
    Ref<ModelLoader> self(this);
    StartTask(Utilities::LoadAssetAsyncFromAssetBundle<TemplateAsset>(
        assetBundle, name,
        [self, id, func](std::shared_ptr<TemplateAsset> asset) {
            if (ModelLoader* loader = self.Get()) loader->Place(asset, id, func);
        },
        true));
}

void ModelLoader::DynamicLoadModelById(const std::string& id, ModelCallback func) {
    std::string name = TemplateNameOf(id);
    if (name.empty()) return;
    Ref<ModelLoader> self(this);
    LoadAsync(Format2(path, id, name), [self, id, func](std::shared_ptr<Asset> asset) {
        if (ModelLoader* loader = self.Get()) loader->Place(asset, id, func);
    });
}

void ModelLoader::LoadAsync(const std::string& resourcePath, std::function<void(std::shared_ptr<Asset>)> fn,
                            AssetKind kind) {
    ResourceRequestPtr request = Resources::LoadAsync(resourcePath, kind);
    if (!request) return;
    StartTask([](ResourceRequestPtr request, std::function<void(std::shared_ptr<Asset>)> fn) -> Task {
        co_await request;
        if (fn) fn(request->asset);
    }(request, std::move(fn)));
}

void ModelLoader::DestroyModel() {
    Transform* t = transform();
    for (int i = t->childCount() - 1; i >= 0; --i) Object::Destroy(t->GetChild(i)->gameObject());
}

void ModelLoader::Place(const std::shared_ptr<Asset>& asset, const std::string& id,
                        const ModelCallback& func) {
    auto model = std::dynamic_pointer_cast<TemplateAsset>(asset);
    if (!model) return;
    GameObject* instance = Instantiate(model, transform());
    if (!instance) return;
    instance->name = id;
    if (func) func(instance);
}
