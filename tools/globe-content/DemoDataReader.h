#pragma once
// The demo's own data, built into the tool from tools/globe-content/demo-data/ (what no Debian
// package provides):
//   demo.json            the categories in the app's module order, the narration voices, the
//                        files of the shared bundles, the module list and the downloadable edition
//   categories/KEY.json  one category: its scene outline, models, items with their Chinese and
//                        English texts, and configuration sets
//   records.json         record layouts and sets that several categories share
//   countries.json       the texts every country gets
//   scene.json           the stand-in module scene document (a category may name its own under
//                        scenes/); model.json the stand-in model document
// A text may name a field of what it is filled from as "{field}" (Fill).
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The files of demo-data/, written into the build by demo-data/embed.cmake.
struct DemoDataFile {
    const char* path;  // relative to demo-data/, "categories/dinosaur.json"
    const unsigned char* bytes;
    size_t size;
};
extern const DemoDataFile kDemoDataFiles[];
extern const size_t kDemoDataFileCount;

class DemoDataReader {
public:
    using Fields = std::map<std::string, std::string>;
    // Names and text templates, in the order written.
    using Layout = std::vector<std::pair<std::string, std::string>>;

    // One configuration set: its XML names and the layout of a row.
    struct Set {
        std::string name, root, array, item;
        // Where the rows come from: empty for the category's items, else "countries",
        // "stateCountries", "domesticCities" or "foreignCities".
        std::string items;
        bool uncapped = false;  // every row, whatever the item limit
        size_t most = 0;        // at most this many rows; 0 for no bound
        Layout attributes, elements, trailing;
    };

    struct Category {
        std::string key, sceneName, title;
        std::string primitive;  // of every model; empty when the models are pictures, "none" for no models
        int firstId = 1;
        // "countries" when the category's items are the countries, "stateCountries" for the
        // countries module's own rows (countries/StateDemo), else empty and `items` holds them.
        std::string itemSource;
        // What a voice says for this category's items, by language, instead of demo.json's.
        Fields voiceSays;
        std::vector<Fields> items;
        std::vector<Set> sets;
        // The module's own scene document ("scene": {"document": PATH below demo-data/}); null
        // for the stand-in of scene.json.
        nlohmann::ordered_json scene;
        std::string scenePath;
    };

    struct Voice {
        std::string language, voice, says;
    };

    struct Placement {
        std::string category, tracker;
        double scale = 1, y = 0, turn = 0, lookLength = 0;
    };

    struct CountryTexts {
        std::vector<std::string> featured;  // codes that come first (and get the narration)
        std::string describeZh, whereZh, describeEn, whereEn;
        Fields continentEnglish;
    };

    struct Data {
        std::vector<Category> categories;
        std::vector<Voice> voices;
        Layout files;  // path below the source tree -> text
        std::string minialVersion, compression;
        std::vector<std::string> targets;
        std::vector<Placement> placements;
        CountryTexts countries;
        nlohmann::ordered_json scene, model;
    };

    // The built-in data, read once; null with `error` naming the file at fault.
    static const Data* BuiltIn(std::string& error);
    // One category document; `records` is the content of records.json.
    static bool ReadCategory(std::string_view text, const std::string& label,
                             const nlohmann::ordered_json& records, Category& out, std::string& error);
    // `text` with every "{field}" replaced by its value; false naming the field `fields` lacks.
    static bool Fill(const std::string& text, const Fields& fields, std::string& out, std::string& error);
    // Fill applied to every string value of a document.
    static bool FillDocument(nlohmann::ordered_json& doc, const Fields& fields, std::string& error);
};
