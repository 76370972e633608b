// libFuzzer target: any text read as the bundle cache index gives the records or an error, never
// a crash, a leak or a hang; an index that was read writes out and reads back the same records.
//
// With GLOBE_FUZZ_SEEDS=DIR set, writes a few indexes made by the index writer into DIR and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/cache/ABFile.h"

namespace {

std::string Dump(const ABFileInfos& infos) {
    nlohmann::ordered_json doc = infos;
    // As the cache writes it: bytes that are not UTF-8 are replaced.
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void WriteSeeds(const std::string& dir) {
    ABFileInfos none;
    ABFileInfos some{
        {{"http://127.0.0.1:8642/QKAR/Android/countries-scene", "/data/AssetBundles/countries-scene",
          "0123456789abcdef0123456789abcdef", AssetBundleState::Done},
         {"http://127.0.0.1:8642/QKAR/Android/maps.hd", "/data/AssetBundles/maps.hd", "",
          AssetBundleState::BreakPoint},
         {"intro.mp4", "", "", AssetBundleState::Init}}};
    int n = 0;
    for (const ABFileInfos* infos : {&none, &some}) {
        std::ofstream(dir + "/index-" + std::to_string(n++) + ".json", std::ios::binary) << Dump(*infos);
    }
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
    ABFileInfos infos;
    if (!ABFileInfos::Parse(std::string(reinterpret_cast<const char*>(data), size), infos, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    ABFileInfos again;
    if (!ABFileInfos::Parse(Dump(infos), again, error) || again.files.size() != infos.files.size())
        __builtin_trap();
    for (size_t i = 0; i < infos.files.size(); ++i)
        if (again.files[i].state != infos.files[i].state) __builtin_trap();
    return 0;
}
