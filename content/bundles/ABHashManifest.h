#pragma once
// The server's hash list, one JSON document per platform ("{base}/{platform}.json"):
//   {"items":[{"name":"common","hash":"<32 hex digits>"}, ...]}
// Unknown members are ignored; a missing or wrongly typed member keeps its default.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bundle/Hash128.h"

struct ABHashItem {
    std::string name;  // bundle name
    std::string hash;  // text form of the bundle's content hash
};

struct ABHashManifest {
    std::vector<ABHashItem> items;

    // The hash of the first item named so (exact text), parsed; HASH_NONE when there is none.
    Hash128 GetAssetBundleHash(const std::string& assetBundleName) const;
};

void to_json(nlohmann::ordered_json& j, const ABHashItem& item);
void from_json(const nlohmann::json& j, ABHashItem& item);
void to_json(nlohmann::ordered_json& j, const ABHashManifest& manifest);
void from_json(const nlohmann::json& j, ABHashManifest& manifest);
