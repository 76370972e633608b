// The model components, and the .glb readers of the built-in resources and of bundles (mesh
// entries), registered at engine start.
#include <mutex>

#include "platform/bundle/AssetBundle.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/WholeFile.h"
#include "platform/model/GltfReader.h"
#include "platform/resources/Resources.h"

// One list, expanded at file scope and again inside RegisterModelTypes, so a component added here
// reaches both places.
#define MODEL_COMPONENT_TYPES(X) \
    X(Animation) \
    X(ModelRoot)

MODEL_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

namespace {

// The path doubles as the model's name for the reader. An unreadable file gives null, with the
// error left to ReadWholeFile.
std::shared_ptr<Asset> LoadModelFile(const std::string& file, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes, error)) return nullptr;
    return GltfReader::Read(bytes, file, error);
}

std::shared_ptr<Asset> DecodeModelEntry(const std::string& name, const std::string& bytes,
                                        std::string& error) {
    return GltfReader::Read(bytes, name, error);
}

}  // namespace

void RegisterModelTypes() {
    MODEL_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    static std::once_flag resources;
    // The loader is registered once per process however often this function runs; the bundle
    // decoder below is registered again on each call.
    std::call_once(resources, [] { Resources::RegisterLoader(AssetKind::Mesh, {".glb"}, LoadModelFile); });
    AssetBundle::RegisterDecoder(AssetKind::Mesh, DecodeModelEntry);
}
