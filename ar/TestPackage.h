#pragma once
// Tracking data packages for tests (header only, tests alone): three sections, each a 32-bit
// little-endian length, a key byte and the data XOR the key.
#include <array>
#include <cstdint>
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

// A small valid package: placement data, a dataset description and feature bytes.
inline std::vector<uint8_t> SamplePackage(size_t featureBytes = 64) {
    std::vector<uint8_t> features(featureBytes);
    for (size_t i = 0; i < featureBytes; ++i) features[i] = static_cast<uint8_t>(i * 37 + 11);
    return MakePackage(
        {TestSection{Bytes(R"({"items":[{"module":"Countries","trackerName":"Front","scale":1.5}]})"), 0x5A},
         TestSection{Bytes("<ObjectTargets><Target name=\"Front\"/></ObjectTargets>"), 0xC3},
         TestSection{features, 0x7F}});
}
