#pragma once
// Writes a glTF 2.0 binary (.glb) from plain mesh data, with every buffer and picture inside the
// one file. Values are written as given, in glTF's own right-handed space (counter-clockwise front
// faces, texture rows top first). The content tool writes its normalised models with it.
//
//   GlbWriter glb;
//   glb.materials.push_back({"skin", {1, 1, 1, 1}, pngBytes});
//   glb.meshes.push_back({{positions, normals, uvs, indices, 0}});
//   glb.nodes.push_back({"Horse", {}, Quaternion::identity(), Vector3::one(), 0});
//   glb.roots = {0};
//   std::string bytes = glb.Write();
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

struct GlbPrimitive {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // empty or one per position
    std::vector<Vector2> uv;       // empty or one per position
    std::vector<uint32_t> indices;
    int material = -1;
};

struct GlbMaterial {
    std::string name;
    Color color = Color::white();
    std::string image;  // encoded picture bytes; empty for none
    std::string mimeType = "image/png";
};

struct GlbNode {
    std::string name;
    Vector3 translation;
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
    int mesh = -1;
    std::vector<int> children;
};

struct GlbChannel {
    int node = 0;
    std::string path;  // "translation", "rotation" or "scale"
    std::vector<float> times;
    std::vector<Vector4> values;  // x, y, z (w for rotations)
    std::string interpolation = "LINEAR";
};

struct GlbAnimation {
    std::string name;
    std::vector<GlbChannel> channels;
};

class GlbWriter {
public:
    std::vector<GlbMaterial> materials;
    std::vector<std::vector<GlbPrimitive>> meshes;
    std::vector<GlbNode> nodes;
    std::vector<int> roots;
    std::vector<GlbAnimation> animations;

    // The file's bytes; empty when tinygltf cannot write the model.
    std::string Write() const;
};
