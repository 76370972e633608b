/*
 * Registers the common renderer settings and derives the world box from the mesh's stored bounds,
 * so vertices edited by hand count only after RecalculateBounds.
 */
#include "platform/core/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/physics/Geometry.h"
#include "platform/core/render/MeshFilter.h"

GLOBE_REGISTER(MeshRenderer, [](auto& t) { Renderer::RegisterRendererFields(t); });

Bounds MeshRenderer::bounds() const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return Bounds(transform()->position(), Vector3::zero());
    return Geometry::TransformBounds(transform()->localToWorldMatrix(), filter->mesh->bounds);
}
