/*
 * Converts the hash list to and from JSON and finds one bundle's hash by scanning the items in
 * order. Reading is lenient and writing goes through ordered_json, so members come out in the
 * order they are assigned here.
 */
#include "content/bundles/ABHashManifest.h"

#include "app/Constants.h"

Hash128 ABHashManifest::GetAssetBundleHash(const std::string& assetBundleName) const {
    for (const ABHashItem& item : items)
        if (item.name == assetBundleName) return Hash128::Parse(item.hash);
    // HASH_NONE itself passes isValid(), so a caller detects a missing bundle by comparing with
    // HASH_NONE.
    return Constants::HASH_NONE;
}

void to_json(nlohmann::ordered_json& j, const ABHashItem& item) {
    j = nlohmann::ordered_json::object();
    j["name"] = item.name;
    j["hash"] = item.hash;
}

void from_json(const nlohmann::json& j, ABHashItem& item) {
    if (auto it = j.find("name"); it != j.end() && it->is_string()) item.name = it->get<std::string>();
    if (auto it = j.find("hash"); it != j.end() && it->is_string()) item.hash = it->get<std::string>();
}

void to_json(nlohmann::ordered_json& j, const ABHashManifest& manifest) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const ABHashItem& item : manifest.items) items.push_back(item);
    j = nlohmann::ordered_json::object();
    j["items"] = std::move(items);
}

// Items are appended, so reading into a manifest that already holds some keeps them in front,
// where the lookup finds them first.
void from_json(const nlohmann::json& j, ABHashManifest& manifest) {
    auto it = j.find("items");
    if (it == j.end() || !it->is_array()) return;
    for (const auto& entry : *it) {
        if (!entry.is_object()) continue;
        ABHashItem item;
        from_json(entry, item);
        manifest.items.push_back(std::move(item));
    }
}
