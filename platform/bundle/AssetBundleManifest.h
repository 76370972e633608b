#pragma once
// The platform manifest object: every bundle of a platform with its dependencies, its variant and
// its Hash128. The content tool writes it as the asset "AssetBundleManifest" (kind Manifest) of
// the platform manifest bundle (named after the platform, "Android"); the app loads it from there.
//
// Its text is JSON, written by ToJson and read by FromJson:
//
//   { "format": "globe-bundle-manifest", "version": 1,
//     "bundles": [
//       { "name": "countries-scene", "hash": "0123456789abcdef0123456789abcdef",
//         "dependencies": ["countries-models"] },
//       { "name": "maps.hd", "variant": "hd", "hash": "...", "dependencies": [] } ] }
//
// A bundle with a variant is named "base.variant". Every dependency must be a listed bundle; a
// bundle never depends on itself. Dependency cycles are tolerated when walking.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/Hash128.h"
#include "platform/core/Asset.h"

class AssetBundleManifest : public Asset {
public:
    // Loads as the entry's own kind; the manifest has no engine kind of its own.
    static constexpr AssetKind kKind = AssetKind::Any;
    AssetKind Kind() const override { return AssetKind::Text; }
    static constexpr const char* kAssetName = "AssetBundleManifest";

    struct BundleInfo {
        std::string name;
        std::string variant;  // empty when the bundle has none
        Hash128 hash;
        std::vector<std::string> dependencies;
    };

    // Bundle names in the order listed.
    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetAllAssetBundlesWithVariant() const;
    // Direct dependencies first, then theirs, each once; never the bundle itself. Empty for an
    // unknown bundle.
    std::vector<std::string> GetAllDependencies(const std::string& assetBundleName) const;
    std::vector<std::string> GetDirectDependencies(const std::string& assetBundleName) const;
    // The all-zero hash for an unknown bundle.
    Hash128 GetAssetBundleHash(const std::string& assetBundleName) const;

    // For the content tool: adds or replaces a bundle (its position stays where it was first added).
    void SetBundle(BundleInfo info);
    const std::vector<BundleInfo>& bundles() const { return m_bundles; }

    std::string ToJson() const;
    // Null with `error` saying what is wrong with the text.
    static std::shared_ptr<AssetBundleManifest> FromJson(const std::string& text, std::string& error);

private:
    const BundleInfo* Find(const std::string& name) const;
    std::vector<BundleInfo> m_bundles;
    std::map<std::string, size_t> m_index;
};
