#pragma once
// Tracking data packages for tests (header only, tests alone): three sections, each a 32-bit
// little-endian length, a key byte and the data XOR the key.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct TestSection {
    std::vector<uint8_t> data;  // as it is to be unpacked
    uint8_t key = 0;
};

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

inline void AppendInt32LE(std::vector<uint8_t>& out, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> MakePackage(const std::array<TestSection, 3>& sections) {
    std::vector<uint8_t> out;
    for (const TestSection& s : sections) {
        AppendInt32LE(out, static_cast<int32_t>(s.data.size()));
        out.push_back(s.key);
        for (uint8_t b : s.data) out.push_back(b ^ s.key);
    }
    return out;
}

inline void AppendFloatLE(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32LE(out, static_cast<int32_t>(bits));
}

// A well-formed tracking dataset pair (app.xml naming app.dat) with `points` feature points over
// as many targets "Earth_0", "Earth_1", ... as they need.
struct TestDataset {
    std::string xml;
    std::vector<uint8_t> features;
};

inline TestDataset SampleDataset(size_t points = 2) {
    const size_t perTarget = 65536;
    const size_t targets = points == 0 ? 1 : (points + perTarget - 1) / perTarget;
    TestDataset d;
    d.xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrackingDataset version=\"1\" dataFile=\"app.dat\">\n"
        "  <Tracking>\n";
    d.features = Bytes("GTDS");
    AppendInt32LE(d.features, 1);
    AppendInt32LE(d.features, static_cast<int32_t>(targets));
    for (size_t t = 0; t < targets; ++t) {
        const std::string name = "Earth_" + std::to_string(t);
        const size_t count = std::min(perTarget, points - std::min(points, t * perTarget));
        d.xml += "    <ObjectTarget name=\"" + name + "\" size=\"142.5 142.5 142.5\" features=\"" +
                 std::to_string(count) + "\"/>\n";
        d.features.push_back(static_cast<uint8_t>(name.size()));
        d.features.push_back(0);
        d.features.insert(d.features.end(), name.begin(), name.end());
        for (int i = 0; i < 3; ++i) AppendFloatLE(d.features, 142.5f);
        AppendInt32LE(d.features, static_cast<int32_t>(count));
        for (size_t p = 0; p < count; ++p)
            for (int axis = 0; axis < 3; ++axis) AppendFloatLE(d.features, axis == int(p % 3) ? 1.0f : 0.0f);
    }
    d.xml += "  </Tracking>\n</TrackingDataset>\n";
    return d;
}

// A small valid package: placement data and a well-formed dataset of `points` feature points.
inline std::vector<uint8_t> SamplePackage(size_t points = 2) {
    TestDataset dataset = SampleDataset(points);
    return MakePackage(
        {TestSection{Bytes(R"({"items":[{"module":"Countries","trackerName":"Earth_0","scale":1.5}]})"),
                     0x5A},
         TestSection{Bytes(dataset.xml), 0xC3}, TestSection{dataset.features, 0x7F}});
}
