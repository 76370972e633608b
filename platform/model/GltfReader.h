#pragma once
// Reads glTF 2.0 binary files (.glb) into a ModelAsset, through tinygltf. Positions, normals and
// rotations are mirrored in X (glTF is right-handed, the engine left-handed) and the triangle order
// turned round to match, texture rows are flipped (the engine's pictures are bottom row first), and
// vertex normals are computed where a mesh has none.
//
// A file is refused, with `error` naming the asset and the fault, when it is not a glTF binary or is
// cut short, when an index, an accessor, a buffer view, a node or a texture reference points outside
// what the file holds, when a base-colour texture does not decode, or when one instance of the
// model would draw more than kMaxTriangles. A file never reads other files: buffers and pictures
// come from the file itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/model/ModelAsset.h"

class GltfReader {
public:
    // Two million triangles is far beyond what a phone shows smoothly, and what `globe-content model`
    // writes is decimated well below it; anything larger is not a model for this app.
    static constexpr size_t kMaxTriangles = 2'000'000;

    static std::shared_ptr<ModelAsset> Read(const uint8_t* data, size_t size, const std::string& name,
                                            std::string& error);
    static std::shared_ptr<ModelAsset> Read(const std::string& bytes, const std::string& name,
                                            std::string& error);
};
