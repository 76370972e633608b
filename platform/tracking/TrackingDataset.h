#pragma once
// A tracking dataset as our tracker reads it: an XML description naming the targets and the
// feature file beside it, and that binary feature file. docs/tracking-data.md gives both layouts.
//
//   <TrackingDataset version="2" dataFile="Globe32.dat" descriptor="ORB" descriptorBytes="32">
//     <Tracking>
//       <ObjectTarget name="Earth_Front" size="142.5 142.5 142.5" features="64"/>
//     </Tracking>
//   </TrackingDataset>
//
// Feature file (little-endian): "GTDS", u32 version, u32 target count; version 2 then has
// u16 descriptor kind and u16 descriptor length. Per target: u16 name length, the name,
// 3 x f32 size, u32 point count, point count x (3 x f32) unit directions on the globe; version 2
// then has u32 descriptor count (the point count again) and that many descriptors, one per point
// in the points' order. Nothing follows the last target. Version 1 has no descriptors.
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
    // Version 2: one binary descriptor per point, row after row, each
    // TrackingDataset::descriptorBytes long (points.size() x descriptorBytes bytes in all).
    std::vector<uint8_t> descriptors;
};

// How the descriptors were computed; a recogniser must match with the same kind of detector.
enum class DescriptorKind : uint16_t { None = 0, Orb = 1, Akaze = 2, Brisk = 3 };

struct TrackingDataset {
    static constexpr std::string_view kMagic = "GTDS";
    // Version 1: points only; version 2: points with descriptors. Both load.
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kDescriptorVersion = 2;
    static constexpr size_t kMaxTargets = 1024;
    static constexpr size_t kMaxNameBytes = 255;
    static constexpr size_t kMaxPoints = 65536;
    static constexpr size_t kMaxDescriptorBytes = 256;

    // The feature file's name, beside the XML ("app.dat", "Globe32.dat").
    std::string dataFile;
    std::vector<TrackingTarget> targets;
    // None for version 1; for version 2 the kind and the length in bytes (1 to 256) of every
    // target's descriptors.
    DescriptorKind descriptorKind = DescriptorKind::None;
    uint32_t descriptorBytes = 0;

    uint32_t version() const {
        return descriptorKind == DescriptorKind::None ? kVersion : kDescriptorVersion;
    }

    // "ORB", "AKAZE", "BRISK" as the XML names them; "" for None or an unknown kind.
    static std::string_view DescriptorName(DescriptorKind kind) {
        switch (kind) {
            case DescriptorKind::Orb:
                return "ORB";
            case DescriptorKind::Akaze:
                return "AKAZE";
            case DescriptorKind::Brisk:
                return "BRISK";
            case DescriptorKind::None:
                break;
        }
        return "";
    }
    static bool IsDescriptorKind(uint32_t code) { return code >= 1 && code <= 3; }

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
