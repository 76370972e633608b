// libFuzzer target: any text read as the preferences file gives the values or an error, never a
// crash, a leak or a hang; values that were read write out and read back the same.
//
// With GLOBE_FUZZ_SEEDS=DIR set, writes a few files made by the preferences writer into DIR and exits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "platform/prefs/PrefsStore.h"

namespace {

void WriteSeeds(const std::string& dir) {
    std::map<std::string, PrefValue> none;
    std::map<std::string, PrefValue> some{{"AUDIO_ENABLED_KEY", std::string("1")},
                                          {"dinosaur", 1},
                                          {"volume", 0.5f},
                                          {"big", std::numeric_limits<int>::min()},
                                          {"odd", std::numeric_limits<float>::quiet_NaN()},
                                          {"far", -std::numeric_limits<float>::infinity()},
                                          {"\xe5\x9c\xb0\xe7\x90\x83", std::string("\xe4\xbd\xa0")}};
    int n = 0;
    for (const auto* values : {&none, &some})
        std::ofstream(dir + "/prefs-" + std::to_string(n++) + ".json", std::ios::binary)
            << PrefsStore::Serialize(*values);
}

// NaN is never equal to itself; stored values compare as the file would.
bool Same(const PrefValue& a, const PrefValue& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb && std::isnan(*fa)) return std::isnan(*fb);
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("GLOBE_FUZZ_SEEDS")) {
        WriteSeeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::map<std::string, PrefValue> values;
    if (!PrefsStore::Parse(std::string(reinterpret_cast<const char*>(data), size), values, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::map<std::string, PrefValue> again;
    if (!PrefsStore::Parse(PrefsStore::Serialize(values), again, error) || again.size() != values.size())
        __builtin_trap();
    // The JSON parser accepts only UTF-8, so keys and texts come back byte for byte.
    for (const auto& [key, value] : values) {
        auto it = again.find(key);
        if (it == again.end() || !Same(value, it->second)) __builtin_trap();
    }
    return 0;
}
