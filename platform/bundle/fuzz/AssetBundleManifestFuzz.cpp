// libFuzzer target: any text read as a platform manifest gives a manifest or an error, and the
// walks over a manifest that was accepted end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bundle/AssetBundleManifest.h"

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
