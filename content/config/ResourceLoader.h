#pragma once
// Loads from the built-in resources and from addresses (web or "file://").
//
//   auto entry = ResourceLoader::LoadFromResources<TemplateAsset>("Prefabs/ARModeEntry");
//   StartTask(ResourceLoader::Load<Sprite>("file:///tmp/a.png", [](auto sprite) { ... },
//                                          [](const std::string& error) { ... }));
//
// Callbacks run on the main thread. Load reports fetch errors and unsupported kinds through the
// error callback only; without one nothing is reported.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Task.h"
#include "platform/resources/Resources.h"

class ResourceLoader {
public:
    template <class T>
    using Callback = std::function<void(std::shared_ptr<T>)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    // The asset at `path` when it is of kind T; null otherwise.
    template <class T>
    static std::shared_ptr<T> LoadFromResources(const std::string& path) {
        return Resources::Load<T>(path);
    }
    // Calls `callback` only when something of kind T was found.
    template <class T>
    static void LoadFromResources(const std::string& path, const Callback<T>& callback) {
        if (auto asset = LoadFromResources<T>(path); asset && callback) callback(std::move(asset));
    }
    template <class T>
    static Task LoadFromResourcesAsync(std::string path, Callback<T> callback);

    // Fetches `path` and makes a T of it: a texture, a sprite over the whole texture (pivot in the
    // centre) or an audio clip.
    template <class T>
    static Task Load(std::string path, Callback<T> successCallback, ErrorCallback errorCallback);
    // Load of the file at `path` under the streaming assets folder.
    template <class T>
    static Task LoadFromStreamingAssetsAsync(std::string path, Callback<T> successCallback,
                                             ErrorCallback errorCallback) {
        return Load<T>(StreamingAssetsAddress(path), std::move(successCallback), std::move(errorCallback));
    }

    static std::string StreamingAssetsAddress(const std::string& path);

    // What the address answered: the bytes, or an error text. Shared by every kind.
    struct Fetched {
        bool done = false;
        std::string error;
        std::string bytes;
        bool IsDone() const { return done; }
    };
    static Task Fetch(std::string path, std::shared_ptr<Fetched> out);
    // Turns fetched bytes into an asset of `kind`; null with `error` set when the kind is not one
    // that Load serves or the bytes do not decode.
    static std::shared_ptr<Asset> Make(AssetKind kind, const std::string& name, const std::string& bytes,
                                       std::string& error);

    inline static const std::string kUnsupportedKind =
        "Only Texture, Texture2D, Sprite and MovieTexture are support";
};

template <class T>
Task ResourceLoader::LoadFromResourcesAsync(std::string path, Callback<T> callback) {
    ResourceRequestPtr request = Resources::LoadAsync<T>(path);
    if (!request) co_return;
    co_await request;
    if (auto asset = request->Get<T>(); asset && callback) callback(std::move(asset));
}

template <class T>
Task ResourceLoader::Load(std::string path, Callback<T> successCallback, ErrorCallback errorCallback) {
    auto fetched = std::make_shared<Fetched>();
    co_await Fetch(path, fetched);
    if (!fetched->error.empty()) {
        if (errorCallback) errorCallback(fetched->error);
        co_return;
    }
    std::string error;
    auto asset = std::dynamic_pointer_cast<T>(Make(T::kKind, path, fetched->bytes, error));
    if (!asset) {
        if (errorCallback) errorCallback(error.empty() ? kUnsupportedKind : error);
        co_return;
    }
    if (successCallback) successCallback(std::move(asset));
}
