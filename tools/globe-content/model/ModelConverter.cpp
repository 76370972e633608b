/*
 * Turns a model file into one glTF binary of a chosen height and triangle budget. Convert checks
 * the options, has ModelImporter load the model, lets VertexClustering thin it out in place,
 * passes it through Normalise and gives the result to GlbWriter. The imported model is changed at
 * each step and finally moved into the writer. The output is written last, so a refusal on the way
 * leaves no new file.
 */
#include "tools/globe-content/model/ModelConverter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/AtomicFile.h"
#include "tools/globe-content/model/ModelImporter.h"
#include "tools/globe-content/model/VertexClustering.h"

namespace {

// Centres the model's box on the origin and scales it to `height` along Y (or along its longest
// side when it has no height, a flat picture of a model).
void Normalise(std::vector<GlbPrimitive>& primitives, float height) {
    // Starts inside out, lowest corner at the largest float and highest at its negative, so the
    // first vertex replaces both.
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vector3 hi = lo * -1.0f;
    for (const GlbPrimitive& p : primitives)
        for (const Vector3& v : p.positions) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
    const Vector3 centre = (lo + hi) * 0.5f, size = hi - lo;
    const float extent = size.y > 1e-9f ? size.y : std::max({size.x, size.z, 1e-9f});
    // One factor for all three axes keeps the proportions, and with them the normals, which are
    // not touched here. With Y from 0 to 2 and a height of 1 the factor is 0.5, the centre is 1,
    // and Y ends up from -0.5 to 0.5.
    const float scale = height / extent;
    for (GlbPrimitive& p : primitives)
        for (Vector3& v : p.positions) v = (v - centre) * scale;
}

}  // namespace

bool ModelConverter::Convert(const Options& options, Result& result, std::string& error) {
    // Written as "not greater than 0" so that NaN is refused too, since every comparison with NaN
    // is false. Infinity passes that test and is caught by isfinite.
    if (!(options.heightMetres > 0) || !std::isfinite(options.heightMetres)) {
        error = "the height must be a positive number of metres";
        return false;
    }
    if (!options.up.empty() && !ModelImporter::IsAxis(options.up)) {
        error = "the up axis is one of +x, -x, +y, -y, +z, -z";
        return false;
    }
    ImportedModel model;
    if (!ModelImporter::Import(options.input, model, error, options.up)) return false;
    // Counted before Decimate, which changes the primitives in place.
    result.trianglesIn = model.TriangleCount();
    result.trianglesOut = VertexClustering::Decimate(model.primitives, options.maxTriangles);
    if (result.trianglesOut == 0) {
        error = "no triangles are left within a budget of " + std::to_string(options.maxTriangles);
        return false;
    }
    // Done after the decimation, so the height is measured on the positions that remain.
    Normalise(model.primitives, options.heightMetres);

    GlbWriter glb;
    glb.materials = std::move(model.materials);
    for (const GlbMaterial& m : glb.materials) result.pictures += m.image.empty() ? 0 : 1;
    glb.meshes = {std::move(model.primitives)};
    // The node gets no rotation or scaling of its own, because size and position are already in
    // the vertices. Its name is the input's file name without folder and extension.
    glb.nodes = {{std::filesystem::path(options.input).stem().string(),
                  {},
                  Quaternion::identity(),
                  Vector3::one(),
                  0,
                  {}}};
    glb.roots = {0};
    std::string bytes = glb.Write();
    if (bytes.empty()) {
        error = "the glTF binary could not be written";
        return false;
    }
    return WriteFileAtomic(options.output, bytes, Durability::NoSync, error);
}
