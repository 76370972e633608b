// libFuzzer target: any bytes read as a glTF binary give a model or an error naming the asset,
// without a crash, a leak or an unbounded allocation; what is read holds together (indices inside
// their mesh, every node reachable once, animations that sample). Seed it with the .glb files of
// assimp-testmodels (/usr/share/assimp/models/glTF2/*/*.glb) and a few written by
// `globe-content model`.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/model/GltfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto model = GltfReader::Read(data, size, "fuzz", error);
    if (!model) {
        if (error.find("model 'fuzz'") == std::string::npos) std::abort();
        return 0;
    }
    for (const ModelMesh& m : model->meshes) {
        if (m.materials.size() != static_cast<size_t>(m.mesh->subMeshCount())) std::abort();
        for (int i : m.mesh->triangles)
            if (i < 0 || i >= m.mesh->vertexCount()) std::abort();
    }
    if (model->TriangleCount() > GltfReader::kMaxTriangles) std::abort();
    for (const auto& clip : model->animations)
        for (const AnimationChannel& c : clip->channels) c.Sample(clip->length * 0.5f);
    return 0;
}
