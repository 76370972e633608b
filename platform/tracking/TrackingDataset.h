#pragma once
// A tracking dataset as our tracker reads it: an XML description naming the targets and the
// feature file beside it, and that binary feature file. docs/tracking-data.md gives both layouts.
//
//   <TrackingDataset version="1" dataFile="Globe32.dat">
//     <Tracking>
//       <ObjectTarget name="Earth_Front" size="142.5 142.5 142.5" features="64"/>
//     </Tracking>
//   </TrackingDataset>
//
// Feature file (little-endian): "GTDS", u32 version, u32 target count, then per target
// u16 name length, the name, 3 x f32 size, u32 point count, point count x (3 x f32) unit
// directions on the globe. Nothing follows the last target.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TrackingTarget {
    std::string name;
    std::array<float, 3> size{142.5f, 142.5f, 142.5f};
    // Feature points as unit directions from the globe's centre.
    std::vector<std::array<float, 3>> points;
};

struct TrackingDataset {
    static constexpr std::string_view kMagic = "GTDS";
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kMaxTargets = 1024;
    static constexpr size_t kMaxNameBytes = 255;
    static constexpr size_t kMaxPoints = 65536;

    // The feature file's name, beside the XML ("app.dat", "Globe32.dat").
    std::string dataFile;
    std::vector<TrackingTarget> targets;

    // A target name the XML and the app's placement data can carry as they are: 1 to 255 bytes of
    // letters, digits, "_", "-" and ".".
    static bool IsTargetName(std::string_view name) {
        if (name.empty() || name.size() > kMaxNameBytes) return false;
        for (char c : name) {
            bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
            if (!ok) return false;
        }
        return true;
    }
};
