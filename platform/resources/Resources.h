#pragma once
// The built-in resources: files under Application::streamingAssetsPath(), found by a path without
// extension ("Transitions/SMFadeTransition", "SKUIcons/CN", "texture/maps") and filtered by kind.
//
//   auto icon = Resources::Load<Sprite>("SKUIcons/CN");
//   auto set = Resources::Load<TextAsset>("ConfigCountrySet");
//
// Which files answer for a kind comes from a loader table that other libraries extend
// (audio clips, meshes, videos) with RegisterLoader, also from static initialisers. Loaded assets
// are cached per engine by (path, kind); an asset's name is its path without extension.
// Paths with ".." segments and absolute paths are refused: nothing outside the folder is read.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

// Turns one file into an asset. Answers null with `error` empty when the file is not of the
// loader's kind after all (a .json that is not a template), null with `error` set when the file is
// of the kind but bad (a PNG that does not decode).
using AssetFileLoader = std::function<std::shared_ptr<Asset>(const std::string& file, std::string& error)>;

// An asynchronous load; it completes at the start of the next frame.
class ResourceRequest {
public:
    bool isDone = false;
    float progress = 0;
    std::shared_ptr<Asset> asset;  // null when nothing of the kind was found
    bool IsDone() const { return isDone; }
    template <class T>
    std::shared_ptr<T> Get() const {
        return std::dynamic_pointer_cast<T>(asset);
    }
};
using ResourceRequestPtr = std::shared_ptr<ResourceRequest>;

class Resources {
public:
    static std::shared_ptr<Asset> Load(const std::string& path, AssetKind kind);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path, T::kKind));
    }

    // Every asset of the kind in the folder and its subfolders ("" is the whole tree), by path.
    static std::vector<std::shared_ptr<Asset>> LoadAll(const std::string& folder, AssetKind kind);
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAll(folder, T::kKind))
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
        return out;
    }

    // True when a file of the kind exists at the path and loads.
    static bool Exists(const std::string& path, AssetKind kind);

    static ResourceRequestPtr LoadAsync(const std::string& path, AssetKind kind);
    template <class T>
    static ResourceRequestPtr LoadAsync(const std::string& path) {
        return LoadAsync(path, T::kKind);
    }

    // Adds a loader for a kind; loaders of a kind are tried in the order registered, built-in first.
    // Extensions are written with the dot (".wav").
    static void RegisterLoader(AssetKind kind, std::vector<std::string> extensions, AssetFileLoader loader);

    // Forgets the cached assets of the current engine that nothing else holds, and those whose
    // file changed on disk (or every one when the resources folder moved); the next load reads
    // them afresh. An asset still in use and unchanged stays, and loads answer it again.
    static void UnloadUnusedAssets();

    // The path made safe: no empty or "." segments; false for absolute paths and ".." segments.
    static bool NormalizePath(const std::string& path, std::string& out);
    // The file that answers for (path, kind), or "" when there is none. Logs nothing.
    static std::string FindFile(const std::string& path, AssetKind kind);
};
