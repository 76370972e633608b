// libFuzzer target: any text read as a platform manifest gives a manifest or an error, and the
// walks over a manifest that was accepted end.
//
// With GLOBE_FUZZ_SEEDS=DIR set, writes a few manifests made by the manifest writer into DIR and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/bundle/AssetBundleManifest.h"

namespace {

void WriteSeeds(const std::string& dir) {
    AssetBundleManifest none;
    AssetBundleManifest some;
    some.SetBundle({"countries-models", "", Hash128::Compute("models"), {}});
    some.SetBundle({"countries-scene", "", Hash128::Compute("scene"), {"countries-models"}});
    some.SetBundle({"maps.hd", "hd", Hash128(1, 2), {"countries-models", "countries-scene"}});
    std::ofstream(dir + "/manifest-empty.json", std::ios::binary) << none.ToJson();
    std::ofstream(dir + "/manifest.json", std::ios::binary) << some.ToJson();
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
    auto manifest =
        AssetBundleManifest::FromJson(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!manifest) return 0;
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        manifest->GetAllDependencies(name);
        manifest->GetAssetBundleHash(name).ToString();
    }
    manifest->ToJson();
    return 0;
}
