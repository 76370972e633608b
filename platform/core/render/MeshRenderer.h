#pragma once
// Draws the object's MeshFilter mesh, one material per submesh.
#include "platform/core/render/Renderer.h"

class MeshRenderer : public Renderer {
    GLOBE_COMPONENT(MeshRenderer)
public:
    // The mesh's box in world space; a point at the object without a mesh.
    Bounds bounds() const override;
};
