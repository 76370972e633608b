/*
 * Loads a model file through Assimp and turns it into the primitives and materials that GlbWriter
 * takes. Import has Assimp flatten the scene to plain triangle meshes, turns each vertex so that
 * the model's up axis is +Y, and reads a material when the first mesh that uses it comes along. A
 * picture comes from inside the model file or from the folder beside it. One that cannot be read
 * costs only a warning, while a model without triangles is an error.
 */
#include "tools/globe-content/model/ModelImporter.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/core/WholeFile.h"
#include "tools/globe-content/model/PictureFile.h"

namespace fs = std::filesystem;

// Three indices make one triangle. Import adds only faces with exactly three, so the division
// leaves no remainder.
size_t ImportedModel::TriangleCount() const {
    size_t total = 0;
    for (const GlbPrimitive& p : primitives) total += p.indices.size() / 3;
    return total;
}

namespace {

// A texture path as the file writes it, found beside the model (also with other letter case, as
// models made on other systems name their files).
std::string FindBeside(const fs::path& folder, std::string name) {
    // On POSIX a backslash is an ordinary character in a name, so a Windows path would otherwise
    // count as one long file name.
    std::replace(name.begin(), name.end(), '\\', '/');
    std::error_code ec;
    // Tries the path as written first, then its last part alone. For "C:\art\duck.tga" the second
    // try finds duck.tga next to the model.
    for (const fs::path& candidate : {folder / name, folder / fs::path(name).filename()})
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    auto lower = [](std::string s) {
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // holds for bytes above 127.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string wanted = lower(fs::path(name).filename().string());
    // The error_code forms are used so that a folder that cannot be listed ends the search instead
    // of throwing. The picture then counts as not found.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (lower(it->path().filename().string()) == wanted && it->is_regular_file())
            return it->path().string();
    return "";
}

// Takes name, colour and at most one picture from a material. A material without a picture returns
// early with its colour; a picture that fails adds a line to `warning` and also leaves the colour
// in place.
GlbMaterial ReadMaterial(const aiScene& scene, const aiMaterial& m, const fs::path& folder,
                         std::string& warning) {
    GlbMaterial out;
    aiString name;
    if (m.Get(AI_MATKEY_NAME, name) == AI_SUCCESS) out.name = name.C_Str();
    aiColor4D diffuse(1, 1, 1, 1);
    // The base colour of newer formats is preferred, and the older diffuse colour is the fallback.
    // With neither, the white set above stays.
    if (m.Get(AI_MATKEY_BASE_COLOR, diffuse) != AI_SUCCESS) m.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    float opacity = 1;
    m.Get(AI_MATKEY_OPACITY, opacity);
    // Files may give transparency in the colour's alpha, as an opacity, or both, so the two are
    // multiplied: 0.5 and 0.5 give 0.25.
    out.color = {diffuse.r, diffuse.g, diffuse.b, std::clamp(diffuse.a * opacity, 0.0f, 1.0f)};

    aiString path;
    if (m.GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS &&
        m.GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS)
        return out;
    std::string bytes;
    if (const aiTexture* embedded = scene.GetEmbeddedTexture(path.C_Str())) {
        // Assimp marks a picture kept in its file format, such as PNG, with a height of 0, and
        // mWidth is then its size in bytes, not pixels.
        if (embedded->mHeight == 0) {
            bytes.assign(reinterpret_cast<const char*>(embedded->pcData), embedded->mWidth);
        } else {
            // Otherwise the picture is raw texels, mWidth times mHeight of them. They are copied
            // member by member because aiTexel stores blue first, while the buffer is in red,
            // green, blue, alpha order.
            std::vector<unsigned char> rgba(static_cast<size_t>(embedded->mWidth) * embedded->mHeight * 4);
            for (size_t i = 0; i < rgba.size() / 4; ++i) {
                const aiTexel& t = embedded->pcData[i];
                rgba[i * 4] = t.r, rgba[i * 4 + 1] = t.g, rgba[i * 4 + 2] = t.b, rgba[i * 4 + 3] = t.a;
            }
            bytes = PictureFile::EncodePng(rgba.data(), static_cast<int>(embedded->mWidth),
                                           static_cast<int>(embedded->mHeight));
        }
    } else if (std::string file = FindBeside(folder, path.C_Str()); !file.empty()) {
        std::string readError;
        if (!ReadWholeFile(file, bytes, readError)) bytes.clear();
    }
    out.image = bytes.empty() ? "" : PictureFile::AsPngOrJpeg(bytes, out.mimeType);
    // All failures meet here: a file not found, one that could not be read, and bytes that could
    // not be turned into PNG or JPEG.
    if (out.image.empty()) {
        warning += "the picture '" + std::string(path.C_Str()) + "' of material '" + out.name +
                   "' cannot be read; the material keeps its colour\n";
        return out;
    }
    // The picture carries the colour; a file's diffuse colour beside a picture is usually a tint
    // for tools that ignore the picture.
    out.color = {1, 1, 1, out.color.a};
    return out;
}

// The file's up axis from its metadata ("+y" when it says nothing; the importer turns Collada,
// FBX and 3D Studio scenes to Y-up itself).
std::string UpFromMetadata(const aiScene& scene) {
    // These defaults mean "+y". An axis of 2 with a sign of -1 gives "-z", and an axis other than
    // 0 or 2 is read as Y.
    int32_t axis = 1, sign = 1;
    if (!scene.mMetaData || !scene.mMetaData->Get("UpAxis", axis)) return "+y";
    scene.mMetaData->Get("UpAxisSign", sign);
    return std::string(sign < 0 ? "-" : "+") + (axis == 0 ? "x" : axis == 2 ? "z" : "y");
}

// The quarter or half turn that stands `up` on +Y.
Vector3 Upright(const std::string& up, const aiVector3D& v) {
    // Each case is a true rotation, not a mirroring, so triangles keep their winding and their
    // front sides. For "+z" the point (0, 0, 1) becomes (0, 1, 0). Text that is no known axis
    // falls through to the last line and changes nothing.
    if (up == "-y") return {v.x, -v.y, -v.z};
    if (up == "+z") return {v.x, v.z, -v.y};
    if (up == "-z") return {v.x, -v.z, v.y};
    if (up == "+x") return {-v.y, v.x, v.z};
    if (up == "-x") return {v.y, -v.x, v.z};
    return {v.x, v.y, v.z};
}

}  // namespace

// Takes exactly a sign and a lower-case letter, so "y" and "+Y" are refused. The empty text is
// refused as well, which is why Convert tests for it first.
bool ModelImporter::IsAxis(const std::string& up) {
    return up.size() == 2 && (up[0] == '+' || up[0] == '-') && (up[1] == 'x' || up[1] == 'y' || up[1] == 'z');
}

bool ModelImporter::Import(const std::string& path, ImportedModel& out, std::string& error, std::string up) {
    // Owns the scene that ReadFile returns and frees it on leaving this function, so everything
    // kept has to be copied into `out`.
    Assimp::Importer importer;
    // Points and lines are not surfaces: drop them.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // PreTransformVertices applies the node transforms to the vertices, which is why the loop
    // below can walk the mesh list and ignore the node tree. FlipUVs is there because glTF puts
    // the texture origin at the top left, and Assimp at the bottom left by default.
    const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                           aiProcess_GenSmoothNormals | aiProcess_PreTransformVertices |
                           aiProcess_SortByPType | aiProcess_FlipUVs | aiProcess_RemoveRedundantMaterials |
                           aiProcess_OptimizeMeshes | aiProcess_FindInvalidData |
                           aiProcess_ValidateDataStructure;
    const aiScene* scene = importer.ReadFile(path, flags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        error = importer.GetErrorString();
        if (error.empty()) error = "the importer read no scene from '" + path + "'";
        return false;
    }
    const fs::path folder = fs::path(path).parent_path();
    if (up.empty()) up = UpFromMetadata(*scene);
    auto upright = [&up](const aiVector3D& v) { return Upright(up, v); };
    std::string warning;
    // Maps the scene's material numbers to places in out.materials, with -1 for not read yet.
    // Meshes that share a material share one entry, its picture is read once, and unused materials
    // are left out.
    std::vector<int> materialSlot(scene->mNumMaterials, -1);
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh& mesh = *scene->mMeshes[i];
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || mesh.mNumVertices == 0) continue;
        GlbPrimitive p;
        p.positions.reserve(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            p.positions.push_back(upright(mesh.mVertices[v]));
            // Normals get the same turn as the positions, or the lighting would no longer fit the
            // shape. A mesh without normals or texture coordinates leaves those lists empty.
            if (mesh.mNormals) p.normals.push_back(upright(mesh.mNormals[v]).normalized());
            if (mesh.mTextureCoords[0])
                p.uv.push_back({mesh.mTextureCoords[0][v].x, mesh.mTextureCoords[0][v].y});
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3) continue;
            // The indices can be copied without an offset, because each mesh becomes its own
            // primitive with its vertices in the same order.
            p.indices.insert(p.indices.end(), {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
        }
        if (mesh.mMaterialIndex < scene->mNumMaterials) {
            int& slot = materialSlot[mesh.mMaterialIndex];
            if (slot < 0) {
                out.materials.push_back(
                    ReadMaterial(*scene, *scene->mMaterials[mesh.mMaterialIndex], folder, warning));
                slot = static_cast<int>(out.materials.size() - 1);
            }
            p.material = slot;
        }
        out.primitives.push_back(std::move(p));
    }
    // Lost pictures are reported on stderr but do not fail the import, as the shape is still
    // usable.
    if (!warning.empty()) std::fputs(("globe-content: " + warning).c_str(), stderr);
    if (out.TriangleCount() == 0) {
        error = "'" + path + "' holds no triangles";
        return false;
    }
    return true;
}
