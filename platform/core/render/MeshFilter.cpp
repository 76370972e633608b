/*
 * Registers the document settings of MeshFilter: a mesh reference, or a primitive that is built
 * into a new mesh while the document is read.
 */
#include "platform/core/render/MeshFilter.h"

GLOBE_REGISTER(MeshFilter, [](auto& t) {
    t.Field("mesh", &MeshFilter::mesh);
    t.Custom("primitive", [](MeshFilter& f, const nlohmann::json& j, DocumentContext& ctx) {
        // A name, or { "shape": "Sphere", "segments": 96 } for a rounder sphere or cylinder.
        std::string shape;
        int segments = 0;
        if (j.is_object()) {
            if (!j.contains("shape") || !FieldCodec<std::string>::Read(j["shape"], shape, ctx)) {
                ctx.Fail("a primitive object needs a \"shape\"");
                return false;
            }
            if (j.contains("segments") && !FieldCodec<int>::Read(j["segments"], segments, ctx)) return false;
        } else if (!FieldCodec<std::string>::Read(j, shape, ctx)) {
            return false;
        }
        // A segment count that is left out, zero or negative falls through to CreatePrimitive and
        // its default of 24, as does a count on a shape without segments, such as Cube. The Create
        // functions raise counts of 1 and 2 to 3.
        if (segments > 0 && shape == "Sphere")
            f.mesh = Mesh::CreateSphere(segments);
        else if (segments > 0 && shape == "Cylinder")
            f.mesh = Mesh::CreateCylinder(segments);
        else
            f.mesh = Mesh::CreatePrimitive(shape);
        if (!f.mesh) {
            ctx.Fail("unknown primitive '" + shape + "' (Cube, Sphere, Quad, Plane or Cylinder)");
            return false;
        }
        return true;
    });
});
