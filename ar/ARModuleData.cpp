/*
 * Reads placement data from JSON into a list of items and finds items by tracker and module name.
 * FromJson walks the "items" array and fills each item through the small readers above it,
 * stopping at the first member of the wrong kind. Error texts are worded to follow a file name,
 * which FromFile or another caller puts in front. Members with other names are ignored.
 */
#include "ar/ARModuleData.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/JsonError.h"
#include "platform/core/WholeFile.h"

namespace {

using json = nlohmann::json;

// Reads member `name` of `object` into `out` when present; false (with `error`) when it has the
// wrong kind.
bool ReadText(const json& object, const char* name, std::string& out, const std::string& where,
              std::string& error) {
    auto it = object.find(name);
    // A null counts as absent: `out` is left alone, so the item keeps its default value.
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = where + "." + name + " is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadFloat(const json& object, const char* name, float& out, const std::string& where,
               std::string& error) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    // Whole numbers pass as well, so "scale": 1 is read as 1.0f.
    if (!it->is_number()) {
        error = where + "." + name + " is not a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadVector(const json& object, const char* name, Vector3& out, const std::string& where,
                std::string& error) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    // Extends the path for nested errors, as in "items[0].rotation.x is not a number".
    std::string inner = where + "." + name;
    if (!it->is_object()) {
        error = inner + " is not an object with x, y and z";
        return false;
    }
    // Stops at the first bad component, so `error` names that one; components read before it are
    // already stored in `out`.
    return ReadFloat(*it, "x", out.x, inner, error) && ReadFloat(*it, "y", out.y, inner, error) &&
           ReadFloat(*it, "z", out.z, inner, error);
}

}  // namespace

// Use `out` only when this returns true: if items[2] is bad, the two items before it are still in
// the list.
bool ARModuleData::FromJson(const std::string& text, ARModuleData& out, std::string& error) {
    out.items.clear();
    nlohmann::json doc;
    if (!ParseJsonObject(text, doc, error)) return false;
    auto items = doc.find("items");
    // An object without a list is valid and means no placements, so "{}" succeeds with no items.
    if (items == doc.end() || items->is_null()) return true;
    if (!items->is_array()) {
        error = "has an \"items\" member that is not an array";
        return false;
    }
    for (size_t i = 0; i < items->size(); ++i) {
        const json& entry = (*items)[i];
        std::string where = "items[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            error = "has " + where + " that is not an object";
            return false;
        }
        // A new item for each entry, so a member missing here gets its default and not the value
        // of the entry before.
        ARModuleDataItem item;
        if (!ReadText(entry, "module", item.module, where, error) ||
            !ReadText(entry, "trackerName", item.trackerName, where, error) ||
            !ReadFloat(entry, "scale", item.scale, where, error) ||
            !ReadVector(entry, "localposition", item.localposition, where, error) ||
            !ReadVector(entry, "rotation", item.rotation, where, error) ||
            !ReadFloat(entry, "lookLength", item.lookLength, where, error)) {
            error = "has " + error;
            return false;
        }
        out.items.push_back(std::move(item));
    }
    return true;
}

std::optional<ARModuleData> ARModuleData::FromFile(const std::string& filePath) {
    std::error_code ec;
    // A missing file gives nullopt without a log entry, unlike a file that cannot be read or
    // parsed.
    if (filePath.empty() || !std::filesystem::is_regular_file(filePath, ec)) return std::nullopt;
    std::string text, error;
    if (!ReadWholeFile(filePath, text, error)) {
        Debug::LogError("[ARModuleData] " + filePath + ": cannot be read");
        return std::nullopt;
    }
    ARModuleData data;
    if (!FromJson(text, data, error)) {
        Debug::LogError("[ARModuleData] " + filePath + " " + error);
        return std::nullopt;
    }
    return data;
}

bool ARModuleData::HasTracker(const std::string& trackerName) const {
    for (const ARModuleDataItem& item : items)
        if (item.trackerName == trackerName) return true;
    return false;
}

// Returns the first match when several items share both names. The pointer leads into `items`, so
// it is valid only while this object lives and its list is not changed.
const ARModuleDataItem* ARModuleData::GetItem(const std::string& module,
                                              const std::string& trackerName) const {
    for (const ARModuleDataItem& item : items)
        if (item.module == module && item.trackerName == trackerName) return &item;
    return nullptr;
}
