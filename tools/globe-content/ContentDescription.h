#pragma once
// The description file of a content source tree, SRC/content.json. It says what the packed tree
// cannot tell by itself: the lowest app version the content needs, which bundles each bundle
// depends on, and which bundles and files make up each module category.
//
//   { "minialVersion": "1.7.1",
//     "compression": "zstd",
//     "dependencies": { "countries-scene": ["countries-models"] },
//     "categories": [
//       { "category": "countries", "items": ["countries-scene", "countries-data", "intro.mp4"] },
//       { "category": "weather" } ] }
//
// minialVersion (required): dotted numbers, as the module list carries it (the name is spelled so).
// compression (optional): "zstd" (the default) or "none"; pictures and Ogg clips are stored as
//   they are either way, since they are compressed already.
// dependencies (optional): bundle name -> the bundles it needs loaded first, in order.
// categories (optional): in the order the module list gives them; "items" names bundles and plain
//   files of the source tree. Without "items" a category takes every bundle and file whose name
//   begins with the category key, in name order.
// Any other member is an error, so that a misspelt key is not silently ignored.
#include <map>
#include <string>
#include <vector>

#include "platform/bundle/BundleArchive.h"

class ContentDescription {
public:
    struct Category {
        std::string category;
        bool itemsListed = false;
        std::vector<std::string> items;
    };

    static constexpr const char* kFileName = "content.json";

    std::string minialVersion;
    BundleCompression compression = BundleCompression::Zstd;
    std::map<std::string, std::vector<std::string>> dependencies;
    std::vector<Category> categories;

    // False with `error` naming `label` (the file) and what is wrong.
    static bool Parse(const std::string& text, const std::string& label, ContentDescription& out,
                      std::string& error);
    static bool Load(const std::string& path, ContentDescription& out, std::string& error);
};
