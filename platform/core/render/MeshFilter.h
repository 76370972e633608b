#pragma once
// Holds the mesh a MeshRenderer draws and a MeshCollider falls back to. Documents give either a mesh
// asset ("mesh": "models/globe") or a built-in shape ("primitive": "Sphere").
#include <memory>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/render/Mesh.h"

class MeshFilter : public Component {
    GLOBE_COMPONENT(MeshFilter)
public:
    std::shared_ptr<Mesh> mesh;

    std::shared_ptr<Mesh> sharedMesh() const { return mesh; }
    void set_sharedMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};
