#pragma once
// The tracking data package of a downloadable globe edition ("{base}/Data/{code}.k"): app.json,
// app.xml and app.dat as three sections in that order, each a little-endian signed 32-bit length
// L, a key byte K, then the L data bytes each XOR K. Nothing comes before or between them.
//
//   TrackingPackage::Sections sections;
//   if (!TrackingPackage::ReadFolder("src/Data/M7001AR", sections, error)) ...
//   std::string bytes;
//   TrackingPackage::Encode(sections, TrackingPackage::RandomKeys(), bytes, error);
//
// The app reads the sections back as they are; the folder check here (placement data in the shape
// the app reads) is so that a broken edition fails on the author's machine, not on a child's.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TrackingPackage {
public:
    static constexpr const char* kConfigFile = "app.json";
    static constexpr const char* kXmlFile = "app.xml";
    static constexpr const char* kDataFile = "app.dat";
    // L is a signed 32-bit length.
    static constexpr uint64_t kMaxSectionBytes = 0x7FFFFFFF;

    struct Sections {
        std::string json;
        std::string xml;
        std::string dat;
    };

    // Gives the key bytes; a zero is never used (it would leave a section readable as it is).
    using KeySource = std::function<uint8_t()>;
    static KeySource RandomKeys();
    // The same seed gives the same keys, so a packed tree is the same each time.
    static KeySource SeededKeys(uint64_t seed);
    static uint64_t SeedFor(std::string_view code);

    static bool Encode(const Sections& sections, const KeySource& keys, std::string& out, std::string& error);
    // The reverse; bytes after the third section are ignored, as the app ignores them.
    static bool Decode(std::string_view bytes, Sections& out, std::string& error);

    // DIR/app.json, DIR/app.xml and DIR/app.dat; false with `error` naming the file that is
    // missing, unreadable, too large, or (app.json) not placement data.
    static bool ReadFolder(const std::string& dir, Sections& out, std::string& error);
    // The placement data's shape: {"items": [{"module", "trackerName", "scale",
    // "localposition": {x,y,z}, "rotation": {x,y,z}, "lookLength"}, ...]}.
    static bool CheckPlacement(std::string_view json, const std::string& label, std::string& error);

    // ReadFolder, Encode, and OUT written through a temporary file.
    static bool Package(const std::string& dir, const std::string& outPath, const KeySource& keys,
                        std::string& error);
};
