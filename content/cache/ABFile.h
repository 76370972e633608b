#pragma once
// The records of the bundle cache index "mainfest.json": ABFileInfos holds one ABFile per bundle.
// Written with ordered members ("key", "fileName", "hash", "state") and the state as an integer.
// Reading is lenient per member: a missing member or one of the wrong type keeps its default, so
// one odd record never stops the rest of the index from loading.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/bundles/AssetBundleState.h"

struct ABFile {
    std::string key;       // download address: base address + bundle name
    std::string fileName;  // absolute path of the cached file
    std::string hash;      // text form of the content hash (32 hex digits)
    AssetBundleState state = AssetBundleState::None;
};

struct ABFileInfos {
    std::vector<ABFile> files;

    // Reads the text of an index. False, with `error` saying what is wrong (without the file name),
    // for text that is not JSON, not an object, or whose "files" is not an array; records inside
    // are read leniently as above. A missing "files" is an empty index.
    static bool Parse(const std::string& text, ABFileInfos& out, std::string& error);
};

void to_json(nlohmann::ordered_json& j, const ABFile& file);
void from_json(const nlohmann::json& j, ABFile& file);
void to_json(nlohmann::ordered_json& j, const ABFileInfos& infos);
void from_json(const nlohmann::json& j, ABFileInfos& infos);
