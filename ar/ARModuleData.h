#pragma once
// The placement data of a downloaded edition ("app.json"): where each module's content sits on
// which target of the tracking dataset.
//
//   { "items": [ { "module": "Countries", "trackerName": "GlobeFront", "scale": 1.2,
//                  "localposition": { "x": 0, "y": 0.1, "z": 0 },
//                  "rotation": { "x": 0, "y": 90, "z": 0 }, "lookLength": 3 } ] }
//
// Members left out keep their defaults; a member of the wrong kind makes the whole file wrong.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vector.h"

struct ARModuleDataItem {
    std::string module;       // the module's scene name
    std::string trackerName;  // a target of the dataset
    float scale = 0;
    Vector3 localposition;
    Vector3 rotation;  // Euler angles in degrees
    float lookLength = 0;
};

class ARModuleData {
public:
    std::vector<ARModuleDataItem> items;

    // The data in the file; nothing when it is missing or malformed (logged with the file and
    // what is wrong).
    static std::optional<ARModuleData> FromFile(const std::string& filePath);
    // The data in a text; false with `error` saying what is wrong.
    static bool FromJson(const std::string& text, ARModuleData& out, std::string& error);

    bool HasTracker(const std::string& trackerName) const;
    // The first item for both names (ordinal comparison), or null.
    const ARModuleDataItem* GetItem(const std::string& module, const std::string& trackerName) const;
};
