#pragma once
// Where a module's content sits on each target of a globe's dataset: one item per target name,
// with the uniform scale, local position and rotation (Euler degrees) of the target's "Earth"
// child, and the viewing distance the virtual globe starts from.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Vector.h"

struct TrackerDataItem {
    std::string Name;
    float scale = 0;
    Vector3 localposition;
    Vector3 rotation;
    float lookLength = 0;
};

struct TrackerData {
    std::vector<TrackerDataItem> Items;
};
