#pragma once
// Reads a 3D model in any format the Open Asset Import Library reads (.obj, .3ds, .dae, .ac, .fbx,
// ...) into triangle lists in glTF's space: one primitive per material, placed as the file places
// its meshes and stood upright on Y, texture coordinates with the picture's top row at v = 0, and the
// base-colour picture of each material as PNG or JPEG bytes (pictures in other formats are converted to PNG).
#include <string>
#include <vector>

#include "platform/model/GlbWriter.h"

struct ImportedModel {
    std::vector<GlbMaterial> materials;
    std::vector<GlbPrimitive> primitives;

    size_t TriangleCount() const;
};

class ModelImporter {
public:
    // False with `error` holding the importer's own message when the file cannot be read. `up` is
    // the file's axis that points up ("+y", "-z", ...); empty: as the file's metadata says, else +y.
    static bool Import(const std::string& path, ImportedModel& out, std::string& error, std::string up = "");
    static bool IsAxis(const std::string& up);
};
