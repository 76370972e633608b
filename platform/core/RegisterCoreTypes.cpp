// The component types of the engine core (renderers, cameras, lights, colliders), registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define CORE_COMPONENT_TYPES(X) \
    X(BoxCollider) \
    X(Camera) \
    X(CapsuleCollider) \
    X(Light) \
    X(LineRenderer) \
    X(MeshCollider) \
    X(MeshFilter) \
    X(MeshRenderer) \
    X(ParticleSystem) \
    X(SphereCollider) \
    X(SpriteRenderer) \
    X(TextMesh) \
    X(TrailRenderer)

CORE_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterCoreTypes() {
    CORE_COMPONENT_TYPES(GLOBE_CALL_TYPE)
}
