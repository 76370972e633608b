/*
 * Converts index records between memory and JSON, strict about the outer shape and lenient inside
 * it. Parse() refuses text that is not an object or whose "files" is not an array, then the
 * from_json overloads skip or default whatever does not fit. Writing goes through ordered_json,
 * which keeps members in the order they are assigned.
 */
#include "content/cache/ABFile.h"

#include "platform/core/JsonError.h"

namespace {

// Leaves `out` untouched when the member is missing or no string, so the caller's default stands;
// get() on another type would throw.
void ReadString(const nlohmann::json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const ABFile& file) {
    j = nlohmann::ordered_json::object();
    j["key"] = file.key;
    j["fileName"] = file.fileName;
    j["hash"] = file.hash;
    j["state"] = static_cast<int>(file.state);
}

void from_json(const nlohmann::json& j, ABFile& file) {
    ReadString(j, "key", file.key);
    ReadString(j, "fileName", file.fileName);
    ReadString(j, "hash", file.hash);
    auto it = j.find("state");
    if (it != j.end() && it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        // An unknown state counts as no state, which makes the next request download afresh.
        file.state = v >= 0 && v <= 3 ? static_cast<AssetBundleState>(v) : AssetBundleState::None;
    }
}

void to_json(nlohmann::ordered_json& j, const ABFileInfos& infos) {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const ABFile& f : infos.files) files.push_back(f);
    j = nlohmann::ordered_json::object();
    j["files"] = std::move(files);
}

void from_json(const nlohmann::json& j, ABFileInfos& infos) {
    auto it = j.find("files");
    if (it == j.end() || !it->is_array()) return;
    for (const auto& item : *it) {
        if (!item.is_object()) continue;
        ABFile file;
        from_json(item, file);
        infos.files.push_back(std::move(file));
    }
}

bool ABFileInfos::Parse(const std::string& text, ABFileInfos& out, std::string& error) {
    // from_json appends, so old records must go first; a failed parse also leaves the list empty.
    out.files.clear();
    nlohmann::json doc;
    if (!ParseJsonObject(text, doc, error)) return false;
    // Checked here because from_json would quietly take such a "files" as an empty index.
    auto files = doc.find("files");
    if (files != doc.end() && !files->is_array()) {
        error = "has a \"files\" member that is not an array";
        return false;
    }
    from_json(doc, out);
    return true;
}
