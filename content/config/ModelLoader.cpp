/*
 * Loads a model by id from a bundle or from resources and places it as a child of this object,
 * with a picture or a text label when only other content of that name is found. Both entry points
 * cut the name out of the id and start LoadModel, handing it a fetch function and a test for which
 * kinds are worth trying. LoadModel passes what it gets to Place, which creates the instance,
 * names it after the id and calls the callback.
 */
#include "content/config/ModelLoader.h"

#include "content/Utilities.h"
#include "framework/Debuger.h"
#include "platform/bundle/BytesAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/core/render/TextMesh.h"
#include "platform/model/ModelAsset.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/TemplateAsset.h"

GLOBE_REGISTER(ModelLoader, [](auto& t) {
    t.Field("path", &ModelLoader::path);
    t.Field("standInHeight", &ModelLoader::standInHeight);
});

namespace {

// The search goes on after the inserted text, so a value that holds its own placeholder cannot
// loop. For example, 'm/{0}/{1}' with '12_earth' and 'earth' gives 'm/12_earth/earth'.
std::string Format2(std::string pattern, const std::string& a, const std::string& b) {
    for (auto [key, value] : {std::pair<const char*, const std::string*>{"{0}", &a}, {"{1}", &b}})
        for (size_t at = pattern.find(key); at != std::string::npos;
             at = pattern.find(key, at + value->size()))
            pattern.replace(at, 3, *value);
    return pattern;
}

// The strings are taken by value because a coroutine can outlive its caller's arguments. out
// points into the waiting LoadModel, which holds the asset until this task ends.
template <class T>
Task FetchFromBundle(std::string bundle, std::string name, std::shared_ptr<Asset>* out) {
    co_await Utilities::LoadAssetAsyncFromAssetBundle<T>(
        std::move(bundle), std::move(name), [out](std::shared_ptr<T> asset) { *out = std::move(asset); },
        true);
}

Task FetchFromResources(std::string resource, AssetKind kind, std::shared_ptr<Asset>* out) {
    ResourceRequestPtr request = Resources::LoadAsync(resource, kind);
    // Without a request out keeps its null, which the caller reads as not found.
    if (!request) co_return;
    co_await request;
    *out = request->asset;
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
    // '12_earth' gives 'earth' and '__12__red_fox' gives 'red_fox', as later separators stay in
    // the name; '12_' and 'earth' have no second piece and give an empty name.
    return id.substr(rest);
}

void ModelLoader::DynamicLoadModelInAssetBundleById(const std::string& assetBundle, const std::string& id,
                                                    ModelCallback func, const std::string& caption) {
    std::string name = TemplateNameOf(id);
    // An id without a name ends here: nothing is loaded and func is not called.
    if (name.empty()) return;
    Debuger::Log("Loading " + name);
    // The last argument rules out no kind, so a kind is tried by fetching it.
    StartTask(LoadModel(
        Ref<ModelLoader>(this), id, caption, std::move(func),
        [assetBundle, name](AssetKind kind, std::shared_ptr<Asset>* out) {
            switch (kind) {
                case AssetKind::Mesh:
                    return FetchFromBundle<ModelAsset>(assetBundle, name, out);
                case AssetKind::Template:
                    return FetchFromBundle<TemplateAsset>(assetBundle, name, out);
                case AssetKind::Sprite:
                    return FetchFromBundle<Sprite>(assetBundle, name, out);
                default:
                    return FetchFromBundle<BytesAsset>(assetBundle, name, out);
            }
        },
        [](AssetKind) { return true; }));
}

void ModelLoader::DynamicLoadModelById(const std::string& id, ModelCallback func,
                                       const std::string& caption) {
    std::string name = TemplateNameOf(id);
    if (name.empty()) return;
    std::string resource = Format2(path, id, name);
    StartTask(LoadModel(
        Ref<ModelLoader>(this), id, caption, std::move(func),
        [resource](AssetKind kind, std::shared_ptr<Asset>* out) {
            return FetchFromResources(resource, kind, out);
        },
        // The files are on disk: only kinds that have one are waited for.
        [resource](AssetKind kind) { return !Resources::FindFile(resource, kind).empty(); }));
}

Task ModelLoader::LoadModel(Ref<ModelLoader> self, std::string id, std::string caption, ModelCallback func,
                            Fetch fetch, std::function<bool(AssetKind)> mayHave) {
    std::shared_ptr<Asset> asset;
    if (mayHave(AssetKind::Mesh)) co_await fetch(AssetKind::Mesh, &asset);
    if (!asset && mayHave(AssetKind::Template)) co_await fetch(AssetKind::Template, &asset);
    if (!asset) {
        // Something of the name that is not a model: a refused model file, or only a picture.
        if (mayHave(AssetKind::Sprite)) co_await fetch(AssetKind::Sprite, &asset);
        // Kept apart from asset: bytes prove that the name exists but are not placed, so asset
        // stays null and Place makes a text.
        std::shared_ptr<Asset> anything = asset;
        if (!anything && mayHave(AssetKind::Bytes)) co_await fetch(AssetKind::Bytes, &anything);
        if (!anything) co_return;
        Debuger::LogError("[ModelLoader] model '" + TemplateNameOf(id) +
                          "' could not be loaded; showing its " + (asset ? "picture" : "name") + " instead");
    }
    // The loader may be gone after the waits, so it is looked up again through the Ref.
    if (ModelLoader* loader = self.Get()) loader->Place(asset, id, caption, func);
}

void ModelLoader::LoadAsync(const std::string& resourcePath, std::function<void(std::shared_ptr<Asset>)> fn,
                            AssetKind kind) {
    ResourceRequestPtr request = Resources::LoadAsync(resourcePath, kind);
    if (!request) return;
    // The lambda captures nothing: it is destroyed at the end of this statement, while its
    // parameters live on in the coroutine.
    StartTask([](ResourceRequestPtr request, std::function<void(std::shared_ptr<Asset>)> fn) -> Task {
        co_await request;
        if (fn) fn(request->asset);
    }(request, std::move(fn)));
}

void ModelLoader::DestroyModel() {
    Transform* t = transform();
    // Goes from the last child to the first, so a removal does not shift the indices still to
    // come.
    for (int i = t->childCount() - 1; i >= 0; --i) Object::Destroy(t->GetChild(i)->gameObject());
}

void ModelLoader::Place(const std::shared_ptr<Asset>& asset, const std::string& id,
                        const std::string& caption, const ModelCallback& func) {
    GameObject* instance = nullptr;
    // A null asset fails both casts and reaches StandIn, which then writes a text.
    if (auto model = std::dynamic_pointer_cast<ModelAsset>(asset))
        instance = model->Instantiate(transform());
    else if (auto document = std::dynamic_pointer_cast<TemplateAsset>(asset))
        instance = Instantiate(document, transform());
    else
        instance = StandIn(asset, id, caption);
    if (!instance) return;
    instance->name = id;
    if (func) func(instance);
}

GameObject* ModelLoader::StandIn(const std::shared_ptr<Asset>& picture, const std::string& id,
                                 const std::string& caption) {
    GameObject* standIn = GameObject::Create(id, gameObject()->scene());
    standIn->transform()->SetParent(transform(), false);
    if (auto sprite = std::dynamic_pointer_cast<Sprite>(picture); sprite && sprite->rect.height > 0) {
        standIn->AddComponent<SpriteRenderer>()->sprite = sprite;
        // Scales the picture to standInHeight: 200 pixels at 100 per unit are 2 units high, so a
        // standInHeight of 1 gives 0.5. The height test above keeps a zero out of this division.
        float scale = standInHeight * sprite->pixelsPerUnit / sprite->rect.height;
        standIn->transform()->set_localScale({scale, scale, scale});
    } else {
        auto* text = standIn->AddComponent<TextMesh>();
        text->text = caption.empty() ? TemplateNameOf(id) : caption;
        text->anchor = TextAnchor::MiddleCenter;
        text->alignment = TextAlignment::Center;
        text->characterSize = standInHeight;
        standIn->AddComponent<MeshRenderer>();
    }
    return standIn;
}
