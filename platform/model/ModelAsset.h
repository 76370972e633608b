#pragma once
// A 3D model read from a file: its nodes (a hierarchy with local placements), the meshes and
// materials they draw, and the node animations of the file. Instantiate builds it into the scene
// as one object per node, each drawing node with a MeshFilter and a MeshRenderer (one material per
// submesh), under a root that carries a ModelRoot and, when the file has animations, an Animation.
//
//   std::string error;
//   auto model = GltfReader::Read(bytes, "dinosaur-models/t_rex", error);   // null: refused
//   GameObject* root = model->Instantiate(viewTarget->transform());
//
// Meshes, materials and textures are shared by every instance; placements are each instance's own.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/Mesh.h"
#include "platform/model/AnimationClip.h"

class GameObject;
class Transform;

struct ModelNode {
    std::string name;
    Vector3 localPosition;
    Quaternion localRotation = Quaternion::identity();
    Vector3 localScale = Vector3::one();
    int mesh = -1;  // index into ModelAsset::meshes, -1 for a node that draws nothing
    std::vector<int> children;
};

struct ModelMesh {
    std::shared_ptr<Mesh> mesh;
    // One material per submesh.
    std::vector<std::shared_ptr<Material>> materials;
};

class ModelAsset : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Mesh;
    AssetKind Kind() const override { return kKind; }

    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the nodes of the shown scene, in order
    std::vector<ModelMesh> meshes;
    std::vector<std::shared_ptr<AnimationClip>> animations;

    // Triangles drawn by one instance (a mesh drawn by two nodes counts twice).
    size_t TriangleCount() const;

    // A new object named after the asset under `parent` (or at the scene root), built as above.
    GameObject* Instantiate(Transform* parent) const;
};
