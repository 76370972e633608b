#include "platform/core/render/MeshFilter.h"

GLOBE_REGISTER(MeshFilter, [](auto& t) {
    t.Field("mesh", &MeshFilter::mesh);
    t.Custom("primitive", [](MeshFilter& f, const nlohmann::json& j, DocumentContext& ctx) {
        std::string shape;
        if (!FieldCodec<std::string>::Read(j, shape, ctx)) return false;
        f.mesh = Mesh::CreatePrimitive(shape);
        if (!f.mesh) {
            ctx.Fail("unknown primitive '" + shape + "' (Cube, Sphere, Quad, Plane or Cylinder)");
            return false;
        }
        return true;
    });
});
