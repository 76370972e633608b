#pragma once
// The module list: the text asset "manifest" of the bundle "ab-manifest" (and the built-in
// fallback of the same name).
//   {"minialVersion":"1.7.1","categories":[{"category":"dinosaur",
//     "items":[{"name":"dinosaur-scene","size":123456}, ...]}, ...]}
// Unknown members are ignored; a missing or wrongly typed member keeps its default.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ABManifestItem {
    std::string name;  // a bundle name, or a file name with its extension
    int64_t size = 0;  // bytes to download
};

struct ABManifestCategoryItem {
    std::string category;  // a category key
    std::vector<ABManifestItem> items;
};

struct ABManifest {
    std::string minialVersion;  // lowest app version the listed content needs, dotted
    std::vector<ABManifestCategoryItem> categories;
};

void to_json(nlohmann::ordered_json& j, const ABManifestItem& item);
void from_json(const nlohmann::json& j, ABManifestItem& item);
void to_json(nlohmann::ordered_json& j, const ABManifestCategoryItem& category);
void from_json(const nlohmann::json& j, ABManifestCategoryItem& category);
void to_json(nlohmann::ordered_json& j, const ABManifest& manifest);
void from_json(const nlohmann::json& j, ABManifest& manifest);
