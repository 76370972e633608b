/*
 * Keeps the bundle records in a vector, for their order, beside a map from each name to its
 * position, for lookup. Name queries go through Find, and an unknown name gives an empty answer
 * rather than an error. SetBundle is the one place that changes the two containers, so they stay
 * in step. FromJson checks the text entry by entry, adds each record through SetBundle, and checks
 * the dependency names once the whole list is in. ToJson writes the same shape back.
 */
#include "platform/bundle/AssetBundleManifest.h"

#include <cctype>
#include <deque>
#include <set>

#include <nlohmann/json.hpp>

namespace {
constexpr const char* kFormat = "globe-bundle-manifest";
constexpr int kVersion = 1;

// A hash in the manifest is always a real one; sentinel texts belong to the app, not the content.
bool IsHex32(const std::string& text) {
    // The length is tested first, so an empty hash is refused too. Both letter cases pass.
    if (text.size() != 32) return false;
    // The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

// The pointer goes straight into m_bundles, so it must not be kept across a SetBundle, which may
// move the vector's storage.
const AssetBundleManifest::BundleInfo* AssetBundleManifest::Find(const std::string& name) const {
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_bundles[it->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    for (const BundleInfo& b : m_bundles) out.push_back(b.name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundlesWithVariant() const {
    std::vector<std::string> out;
    for (const BundleInfo& b : m_bundles)
        if (!b.variant.empty()) out.push_back(b.name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& name) const {
    const BundleInfo* b = Find(name);
    return b ? b->dependencies : std::vector<std::string>{};
}

// Walks breadth first, which is what puts near dependencies before far ones. With a -> b, c and
// both b -> d and c -> d, the answer is b, c, d: the second d is dropped by `seen`.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& name) const {
    std::vector<std::string> out;
    const BundleInfo* start = Find(name);
    if (!start) return out;
    // Starting with the bundle's own name in `seen` keeps it out of the answer when a cycle leads
    // back to it.
    std::set<std::string> seen{name};
    std::deque<const BundleInfo*> queue{start};
    while (!queue.empty()) {
        const BundleInfo* b = queue.front();
        queue.pop_front();
        for (const std::string& dep : b->dependencies) {
            if (!seen.insert(dep).second) continue;
            out.push_back(dep);
            // A dependency that is not listed still appears in the answer but is not walked
            // further. That can happen in a manifest built with SetBundle, which does not check
            // dependencies.
            if (const BundleInfo* d = Find(dep)) queue.push_back(d);
        }
    }
    return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const std::string& name) const {
    const BundleInfo* b = Find(name);
    return b ? b->hash : Hash128();
}

void AssetBundleManifest::SetBundle(BundleInfo info) {
    auto it = m_index.find(info.name);
    if (it != m_index.end()) {
        // The name is equal to the old one, so the index entry stays right.
        m_bundles[it->second] = std::move(info);
        return;
    }
    // This must come before push_back: size() is still the new record's position, and info.name
    // has not been moved away yet.
    m_index.emplace(info.name, m_bundles.size());
    m_bundles.push_back(std::move(info));
}

std::string AssetBundleManifest::ToJson() const {
    nlohmann::json bundles = nlohmann::json::array();
    for (const BundleInfo& b : m_bundles) {
        nlohmann::json entry = {
            {"name", b.name}, {"hash", b.hash.ToString()}, {"dependencies", b.dependencies}};
        // The key is left out when there is no variant; FromJson then leaves the field empty.
        if (!b.variant.empty()) entry["variant"] = b.variant;
        bundles.push_back(std::move(entry));
    }
    nlohmann::json doc = {{"format", kFormat}, {"version", kVersion}, {"bundles", std::move(bundles)}};
    // dump throws when a name is not valid UTF-8.
    return doc.dump(2);
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(const std::string& text,
                                                                   std::string& error) {
    // The `false` turns parse exceptions off; bad text comes back as a discarded value instead.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "the manifest is not valid JSON";
        return nullptr;
    }
    auto format = doc.is_object() ? doc.find("format") : doc.end();
    // The order of these tests matters, as get_ref throws on a value of another type.
    if (!doc.is_object() || format == doc.end() || !format->is_string() ||
        format->get_ref<const std::string&>() != kFormat) {
        error = std::string("the manifest is not a \"") + kFormat + "\" document";
        return nullptr;
    }
    // The version has to be a JSON integer: 1.0 and "1" are refused like a wrong number.
    if (!doc.contains("version") || !doc["version"].is_number_integer() ||
        doc["version"].get<int64_t>() != kVersion) {
        error = "the manifest has an unsupported version (this app reads version " +
                std::to_string(kVersion) + ")";
        return nullptr;
    }
    if (!doc.contains("bundles") || !doc["bundles"].is_array()) {
        error = "the manifest has no \"bundles\" list";
        return nullptr;
    }
    auto manifest = std::make_shared<AssetBundleManifest>();
    manifest->name = kAssetName;
    size_t i = 0;
    for (const auto& entry : doc["bundles"]) {
        // Until the name is known, errors give the zero-based position in the list; after that
        // they give the name.
        const std::string where = "bundle " + std::to_string(i++);
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get_ref<const std::string&>().empty()) {
            error = where + " has no name";
            return nullptr;
        }
        BundleInfo info;
        info.name = entry["name"].get<std::string>();
        const std::string named = "bundle '" + info.name + "'";
        // SetBundle would silently replace the first record, so duplicates have to be caught
        // before it.
        if (manifest->m_index.count(info.name)) {
            error = named + " is listed twice";
            return nullptr;
        }
        if (!entry.contains("hash") || !entry["hash"].is_string()) {
            error = named + " has no hash";
            return nullptr;
        }
        const std::string& hashText = entry["hash"].get_ref<const std::string&>();
        if (!IsHex32(hashText)) {
            error = named + " has a hash that is not 32 hex digits: '" + hashText + "'";
            return nullptr;
        }
        if (entry.contains("variant")) {
            if (!entry["variant"].is_string()) {
                error = named + ": \"variant\" must be text";
                return nullptr;
            }
            info.variant = entry["variant"].get<std::string>();
            // For variant "hd" the suffix is ".hd": "maps.hd" passes, while ".hd" fails because
            // nothing is left for the base. The size test also keeps the subtraction below from
            // wrapping. An empty variant text counts as none.
            const std::string suffix = "." + info.variant;
            if (!info.variant.empty() &&
                (info.name.size() <= suffix.size() ||
                 info.name.compare(info.name.size() - suffix.size(), suffix.size(), suffix) != 0)) {
                error = named + " has the variant '" + info.variant + "' but its name does not end in '" +
                        suffix + "'";
                return nullptr;
            }
        }
        if (entry.contains("dependencies")) {
            if (!entry["dependencies"].is_array()) {
                error = named + ": \"dependencies\" must be a list";
                return nullptr;
            }
            for (const auto& dep : entry["dependencies"]) {
                if (!dep.is_string() || dep.get_ref<const std::string&>().empty()) {
                    error = named + " has a dependency that is not a bundle name";
                    return nullptr;
                }
                // The check after the loop would let this through, since the bundle itself is
                // listed.
                if (dep.get_ref<const std::string&>() == info.name) {
                    error = named + " depends on itself";
                    return nullptr;
                }
                info.dependencies.push_back(dep.get<std::string>());
            }
        }
        info.hash = Hash128::Parse(hashText);
        manifest->SetBundle(std::move(info));
    }
    // This needs a second pass because an entry may depend on a bundle that stands later in the
    // list.
    for (const BundleInfo& b : manifest->m_bundles)
        for (const std::string& dep : b.dependencies)
            if (!manifest->Find(dep)) {
                error = "bundle '" + b.name + "' depends on '" + dep + "', which is not listed";
                return nullptr;
            }
    return manifest;
}
