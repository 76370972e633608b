#pragma once
// The engine's bundle object: an opened archive (BundleArchive.h) whose assets and scenes load on
// demand.
//
//   std::string error;
//   auto bundle = AssetBundle::LoadFromFile(cachePath, 0, &error);
//   auto set = bundle->LoadAsset<TextAsset>("ConfigDinosaurSet");
//   SceneManager::LoadSceneAsync("Dinosaur");  // scenes of loaded bundles load by name
//   bundle->Unload(false);
//
// Asset names match as they are stored, or without extension, ignoring case, and also by their
// last path parts ("flags/cn.png" answers "flags/cn.png", "flags/cn", "cn.png" and "cn"); the
// closest match wins, then the first stored. Loading the same asset again answers the same object.
//
// Every bundle opened while an engine runs is in that engine's list of loaded bundles until it
// is unloaded or dropped; opening a bundle of the same name meanwhile is refused, as the bundle is
// already loaded. Scenes of loaded bundles are found by the scene manager by scene name (the
// document's file name without extension) or as "bundle:Scene"; their documents find assets in
// the bundle first, then in the built-in resources.
//
// Decoding: text -> TextAsset, texture -> Texture2D or Sprite, template -> TemplateAsset,
// font -> Font, manifest -> AssetBundleManifest, bytes -> BytesAsset; audio and meshes go
// through the decoder registered for their kind and are BytesAsset while there is none.
// Entries of every kind also load as TextAsset (kind Text) and BytesAsset (kind Bytes) with their
// raw bytes, except scenes, which load only as scenes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/bundle/AssetBundleCreateRequest.h"
#include "platform/bundle/AssetBundleRequest.h"
#include "platform/bundle/BundleReader.h"
#include "platform/core/Asset.h"
#include "platform/resources/AssetLookup.h"

// Turns an entry's bytes into an asset of a kind (audio clips, meshes); null with `error` set when
// the bytes are bad.
using BundleAssetDecoder = std::function<std::shared_ptr<Asset>(
    const std::string& name, const std::string& bytes, std::string& error)>;

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    // `crc` 0 skips the integrity check; otherwise it must equal the XXH32 of the file.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, uint32_t crc = 0,
                                                     std::string* error = nullptr);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, uint32_t crc = 0,
                                                       std::string* error = nullptr);
    static AssetBundleCreateRequestPtr LoadFromFileAsync(const std::string& path, uint32_t crc = 0);
    static AssetBundleCreateRequestPtr LoadFromMemoryAsync(std::vector<uint8_t> bytes, uint32_t crc = 0);

    // The bundles of the current engine that are loaded, in the order they were opened.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    // Replaces the decoder of a kind; also from static initialisers.
    static void RegisterDecoder(AssetKind kind, BundleAssetDecoder decoder);

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // The name written into the archive, else the file name.
    const std::string& name() const { return m_name; }
    // The file it was opened from; "" for bytes.
    const std::string& path() const { return m_path; }
    bool isLoaded() const { return m_reader != nullptr; }

    // The queries answer nothing once the bundle is unloaded.
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;
    bool Contains(const std::string& name) const;
    bool isStreamedSceneAssetBundle() const;

    // Null when there is no such asset of the kind (AssetKind::Any: of any kind, as its own kind)
    // or the bundle is unloaded; a damaged asset is logged.
    std::shared_ptr<Asset> LoadAsset(const std::string& name, AssetKind kind = AssetKind::Any);
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& name) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name, T::kKind));
    }
    AssetBundleRequestPtr LoadAssetAsync(const std::string& name, AssetKind kind = AssetKind::Any);
    template <class T>
    AssetBundleRequestPtr LoadAssetAsync(const std::string& name) {
        return LoadAssetAsync(name, T::kKind);
    }
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(AssetKind kind = AssetKind::Any);
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAllAssets() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAllAssets(T::kKind))
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
        return out;
    }

    // Closes the archive and takes the bundle off the loaded list. With `unloadAllLoadedObjects`
    // the assets loaded from it are emptied as well (pictures lose their pixels, texts and bytes
    // their content), as objects destroyed with their bundle; otherwise they stay usable.
    void Unload(bool unloadAllLoadedObjects);

    // Scenes: the stored name of the scene named so ("Countries" or "scenes/Countries.json"), or "".
    std::string FindScene(const std::string& sceneName) const;
    // Reads the scene's document; false with `error` set.
    bool ReadSceneDocument(const std::string& sceneName, std::string& text, std::string& documentName,
                           std::string& error);
    // Where this bundle's documents look assets up: the bundle while it is loaded, then the
    // built-in resources.
    AssetLookup MakeAssetLookup();

private:
    AssetBundle() = default;
    static std::shared_ptr<AssetBundle> Open(std::unique_ptr<BundleReader> reader, const std::string& path,
                                             uint32_t crc, std::string* error);
    // The best entry of `name` that serves `kind`, or -1.
    int FindEntry(const std::string& name, AssetKind kind) const;
    std::shared_ptr<Asset> Materialise(size_t index, AssetKind kind);

    std::string m_name;
    std::string m_path;
    std::unique_ptr<BundleReader> m_reader;
    // Loaded assets by (entry, what it was loaded as).
    std::map<std::pair<size_t, int>, std::shared_ptr<Asset>> m_loaded;
};
