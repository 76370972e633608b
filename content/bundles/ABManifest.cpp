/*
 * Converts the module list to and from JSON, level by level: manifest, categories, items. Reading
 * goes through ReadString and ReadArray, which leave the target untouched when a member is missing
 * or has the wrong type, so one bad member does not spoil the rest. Writing builds ordered_json
 * objects, whose members keep the order of assignment.
 */
#include "content/bundles/ABManifest.h"

namespace {

void ReadString(const nlohmann::json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

// Objects of an array member; anything else in it is skipped.
template <class T>
void ReadArray(const nlohmann::json& j, const char* name, std::vector<T>& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_array()) return;
    for (const auto& entry : *it) {
        if (!entry.is_object()) continue;
        T value;
        // The overload is picked by T's type when the template is instantiated, so a category
        // reads its own items through this same function.
        from_json(entry, value);
        out.push_back(std::move(value));
    }
}

template <class T>
nlohmann::ordered_json WriteArray(const std::vector<T>& values) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const T& v : values) out.push_back(v);
    return out;
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const ABManifestItem& item) {
    j = nlohmann::ordered_json::object();
    j["name"] = item.name;
    j["size"] = item.size;
}

void from_json(const nlohmann::json& j, ABManifestItem& item) {
    ReadString(j, "name", item.name);
    auto it = j.find("size");
    // Text such as "12" and fractional numbers such as 12.5 are not integers and leave size as it
    // was.
    if (it == j.end() || !it->is_number_integer()) return;
    // Sizes beyond the signed range are no real download; they keep the default.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return;
    // 5000000000 arrives here and is stored; 9223372036854775808, one more than INT64_MAX, has
    // already returned above.
    item.size = it->get<int64_t>();
}

void to_json(nlohmann::ordered_json& j, const ABManifestCategoryItem& category) {
    j = nlohmann::ordered_json::object();
    j["category"] = category.category;
    j["items"] = WriteArray(category.items);
}

void from_json(const nlohmann::json& j, ABManifestCategoryItem& category) {
    ReadString(j, "category", category.category);
    ReadArray(j, "items", category.items);
}

void to_json(nlohmann::ordered_json& j, const ABManifest& manifest) {
    j = nlohmann::ordered_json::object();
    j["minialVersion"] = manifest.minialVersion;
    j["categories"] = WriteArray(manifest.categories);
}

void from_json(const nlohmann::json& j, ABManifest& manifest) {
    ReadString(j, "minialVersion", manifest.minialVersion);
    ReadArray(j, "categories", manifest.categories);
}
