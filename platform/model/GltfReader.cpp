/*
 * Turns the bytes of a binary glTF into a ModelAsset in two stages. First tinygltf parses the
 * file, with callbacks that keep pictures encoded and refuse outside files. Then Builder reads the
 * nodes, checks the triangle total, and converts meshes and animations, creating materials and
 * textures when a primitive first needs them. A broken reference throws a Failure through Refuse,
 * which Read turns into a null result and an error text. Positions, normals, rotations and
 * animation keys are all mirrored in X, and triangle winding is swapped to match, so a change to
 * one must be made to the others.
 */
#include "platform/model/GltfReader.h"

#include <cmath>
#include <map>

#include "platform/model/TinyGltf.h"

#include "platform/resources/TextureDecoder.h"

namespace {

namespace tg = tinygltf;

// Pictures are decoded by the engine later, and only those a material uses: keep the bytes.
// tinygltf hands over a picture's buffer view without checking that the view lies inside its
// buffer, so that is checked here, against the model being read (`user`).
bool KeepImageBytes(tg::Image* image, const int index, std::string* err, std::string*, int, int,
                    const unsigned char* bytes, int size, void* user) {
    const auto* model = static_cast<const tg::Model*>(user);
    if (image->bufferView >= 0) {
        const tg::BufferView& view = model->bufferViews[static_cast<size_t>(image->bufferView)];
        const size_t length = model->buffers[static_cast<size_t>(view.buffer)].data.size();
        // Subtracting only after the offset is known to fit keeps the unsigned difference from
        // wrapping. In a 100-byte buffer, offset 90 with length 20 is refused because 20 is more
        // than the 10 left.
        if (view.byteOffset > length || view.byteLength > length - view.byteOffset) {
            if (err) *err += "image " + std::to_string(index) + " lies outside its buffer";
            return false;
        }
    }
    // The copy is what TextureAt later decodes. A picture without bytes leaves it empty and is
    // refused only if a material uses it.
    if (bytes && size > 0) image->image.assign(bytes, bytes + size);
    // The size is unknown until the picture is decoded, and as_is marks the stored bytes as still
    // encoded.
    image->width = image->height = 0;
    image->as_is = true;
    return true;
}

// A model is one file: no path it names is looked up or read.
bool NoFileExists(const std::string&, void*) {
    return false;
}
// Returns the path unchanged, so nothing from the environment or home directory is worked into it.
std::string SamePath(const std::string& path, void*) {
    return path;
}
// The text added here ends up in the error that Read reports, so the user learns which outside
// file the model asked for.
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "refers to the outside file '" + path + "'";
    return false;
}
// Fills the write slot of the callback table and writes nothing.
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Carries the reason from any depth of Builder to the catch in Read, which puts the model's name
// in front of it.
struct Failure {
    std::string why;
};

// Being noreturn, it lets the code after a failed check rely on the condition, such as an index
// being in range.
[[noreturn]] void Refuse(std::string why) {
    throw Failure{std::move(why)};
}

// The elements of one accessor, checked to lie inside its buffer view and buffer.
struct Elements {
    // Points into the model's own buffer, so it is valid only while that model lives unchanged. It
    // stays null for an empty accessor.
    const uint8_t* base = nullptr;
    // Bytes from the start of one element to the start of the next; larger than the element when
    // attributes are interleaved.
    size_t stride = 0;
    size_t count = 0;
    int components = 0;
    int componentType = 0;
    bool normalized = false;

    // Reads component `c` of element `i` as a float. Nothing is checked here: `i` must be below
    // count and `c` below components, and View has already made sure that such reads stay inside
    // the buffer.
    float Component(size_t i, int c) const {
        const uint8_t* p = base + i * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float v;
                // Copied with memcpy because the address need not be aligned for a float.
                std::memcpy(&v, p + 4 * c, 4);
                // NaN and infinity become 0, so they cannot spread into vertices or key times.
                return std::isfinite(v) ? v : 0.0f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // A normalized byte maps 0..255 to 0..1, so 51 reads as 0.2.
                return normalized ? p[c] / 255.0f : p[c];
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                float v = static_cast<int8_t>(p[c]);
                // Signed bytes reach down to -128, and -128 / 127 is slightly below -1, hence the
                // clamp.
                return normalized ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p + 2 * c, 2);
                return normalized ? v / 65535.0f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t v;
                std::memcpy(&v, p + 2 * c, 2);
                // The same clamp for shorts, where -32768 would fall just below -1.
                return normalized ? std::max(v / 32767.0f, -1.0f) : v;
            }
            default:
                return 0;
        }
    }
    // Reads an index as a whole number. Going through Component would lose precision, since a
    // float cannot hold every integer above 16777216.
    uint32_t Index(size_t i) const {
        const uint8_t* p = base + i * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            // ReadIndices lets only the three unsigned types through, so what is left here is a
            // 32-bit index.
            default: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
        }
    }
};

// Converts one parsed model. It keeps references to the model and the name, so both must outlive
// it, and it caches materials and textures so that primitives share them.
class Builder {
public:
    Builder(const tg::Model& m, const std::string& name) : m_model(m), m_name(name) {}

    // The order matters: ReadNodes validates mesh and child indices, which the triangle count then
    // uses without checking, and the animations need the final number of nodes.
    std::shared_ptr<ModelAsset> Build() {
        auto asset = std::make_shared<ModelAsset>();
        asset->name = m_name;
        ReadNodes(*asset);
        // Refuse an oversized model before reading any of its indices.
        size_t triangles = 0;
        // Counts what the scene draws, not what the file stores: a mesh of 1000 triangles placed
        // by three nodes counts as 3000.
        for (int root : asset->roots) triangles += CountTriangles(asset->nodes, root);
        if (triangles > GltfReader::kMaxTriangles)
            Refuse(std::to_string(triangles) + " triangles, more than the limit of " +
                   std::to_string(GltfReader::kMaxTriangles));
        // Meshes are read in file order, including those no node uses, so that ModelNode::mesh
        // stays a valid index into asset->meshes.
        for (size_t i = 0; i < m_model.meshes.size(); ++i)
            asset->meshes.push_back(ReadMesh(static_cast<int>(i)));
        // An animation without a playable channel comes back null and is left out, so positions in
        // this list can differ from those in the file.
        for (size_t i = 0; i < m_model.animations.size(); ++i)
            if (auto clip = ReadAnimation(m_model.animations[i], asset->nodes.size()))
                asset->animations.push_back(std::move(clip));
        return asset;
    }

private:
    const tg::Model& m_model;
    const std::string& m_name;
    // Keyed by glTF material index, so two primitives with the same material get the same object.
    std::map<int, std::shared_ptr<Material>> m_materials;
    // Keyed by image index, not texture index, so several textures over one picture decode it
    // once.
    std::map<int, std::shared_ptr<Texture2D>> m_textures;
    // Shared by the primitives that name no material; created on first use.
    std::shared_ptr<Material> m_default;

    template <class V>
    static bool InRange(int index, const V& list) {
        // The sign is tested first, because glTF's "none" value of -1 would turn into a huge
        // number in the cast.
        return index >= 0 && static_cast<size_t>(index) < list.size();
    }

    // Triangles of one mesh from the sizes its accessors declare.
    size_t MeshTriangles(int mesh) const {
        // Uses the same source as ReadIndices: the index count if there are indices, else the
        // position count. 36 indices make 12 triangles. A reference out of range adds nothing here
        // and is refused when the mesh is read.
        size_t total = 0;
        for (const tg::Primitive& p : m_model.meshes[static_cast<size_t>(mesh)].primitives) {
            if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;
            int source = p.indices;
            if (source < 0) {
                auto position = p.attributes.find("POSITION");
                source = position == p.attributes.end() ? -1 : position->second;
            }
            if (InRange(source, m_model.accessors))
                total += m_model.accessors[static_cast<size_t>(source)].count / 3;
        }
        return total;
    }

    // Adds up the node's own mesh and those of its descendants. The recursion ends only because
    // ReadNodes has already refused cycles.
    size_t CountTriangles(const std::vector<ModelNode>& nodes, int index) const {
        const ModelNode& node = nodes[static_cast<size_t>(index)];
        size_t total = node.mesh >= 0 ? MeshTriangles(node.mesh) : 0;
        for (int child : node.children) {
            total += CountTriangles(nodes, child);
            // Past the limit the model is refused whatever the exact sum, so the remaining
            // children need no visit.
            if (total > GltfReader::kMaxTriangles) break;
        }
        return total;
    }

    void ReadNodes(ModelAsset& asset) {
        const size_t n = m_model.nodes.size();
        // The parent of each node, -1 while none has claimed it. It serves the single-parent
        // check, the check on scene roots, and the choice of roots when there is no scene.
        std::vector<int> parent(n, -1);
        asset.nodes.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const tg::Node& src = m_model.nodes[i];
            ModelNode& node = asset.nodes[i];
            node.name = src.name;
            if (src.mesh >= 0) {
                // Checked here once, because MeshTriangles later indexes the mesh list directly.
                if (!InRange(src.mesh, m_model.meshes))
                    Refuse("node " + std::to_string(i) + " names mesh " + std::to_string(src.mesh) + " of " +
                           std::to_string(m_model.meshes.size()));
                node.mesh = src.mesh;
            }
            for (int child : src.children) {
                if (!InRange(child, m_model.nodes))
                    Refuse("node " + std::to_string(i) + " has child " + std::to_string(child) + " of " +
                           std::to_string(n) + " nodes");
                // Also refuses a child listed twice by the same node and a node that lists itself.
                if (parent[static_cast<size_t>(child)] >= 0 || child == static_cast<int>(i))
                    Refuse("node " + std::to_string(child) + " has more than one parent");
                parent[static_cast<size_t>(child)] = static_cast<int>(i);
                node.children.push_back(child);
            }
            ReadPlacement(src, node);
        }
        // The default scene is preferred, then the first one. A file without scenes shows every
        // node that has no parent.
        const tg::Scene* scene = nullptr;
        if (InRange(m_model.defaultScene, m_model.scenes))
            scene = &m_model.scenes[static_cast<size_t>(m_model.defaultScene)];
        else if (!m_model.scenes.empty())
            scene = &m_model.scenes[0];
        if (scene) {
            for (int root : scene->nodes) {
                if (!InRange(root, m_model.nodes))
                    Refuse("the scene names node " + std::to_string(root) + " of " + std::to_string(n));
                // A root that is also a child would be placed twice, once by itself and once under
                // its parent.
                if (parent[static_cast<size_t>(root)] >= 0)
                    Refuse("the scene's node " + std::to_string(root) + " is also a child");
                asset.roots.push_back(root);
            }
        } else {
            for (size_t i = 0; i < n; ++i)
                if (parent[i] < 0) asset.roots.push_back(static_cast<int>(i));
        }
        // Every node has at most one parent, so a node reached twice from the roots is on a cycle.
        std::vector<bool> seen(n, false);
        // Uses its own stack instead of recursion. A root that the scene lists twice is refused by
        // this walk as well.
        std::vector<int> stack(asset.roots.begin(), asset.roots.end());
        while (!stack.empty()) {
            int at = stack.back();
            stack.pop_back();
            if (seen[static_cast<size_t>(at)]) Refuse("the nodes form a cycle at node " + std::to_string(at));
            seen[static_cast<size_t>(at)] = true;
            for (int child : asset.nodes[static_cast<size_t>(at)].children) stack.push_back(child);
        }
    }

    // glTF's right-handed placement mirrored in X.
    static void ReadPlacement(const tg::Node& src, ModelNode& node) {
        // These defaults, no movement, no turn and scale 1, stand for whatever the node leaves
        // out.
        Vector3 t, s{1, 1, 1};
        Quaternion r = Quaternion::identity();
        // A full matrix takes precedence over separate translation, rotation and scale, and is
        // split into those three parts.
        if (src.matrix.size() == 16) {
            const std::vector<double>& m = src.matrix;  // column-major
            // Column `c` starts at entry 4 * c, so column 3, the translation, is entries 12, 13
            // and 14. The fourth row is not read.
            auto column = [&](int c) {
                return Vector3(static_cast<float>(m[4 * c]), static_cast<float>(m[4 * c + 1]),
                               static_cast<float>(m[4 * c + 2]));
            };
            Vector3 c0 = column(0), c1 = column(1), c2 = column(2);
            t = column(3);
            s = {c0.magnitude(), c1.magnitude(), c2.magnitude()};
            // Dividing by the lengths leaves pure rotation axes. A column of length zero has no
            // direction, so the rotation then stays identity instead of dividing by zero.
            if (s.x > 0 && s.y > 0 && s.z > 0) r = FromBasis(c0 / s.x, c1 / s.y, c2 / s.z);
        } else {
            if (src.translation.size() == 3)
                t = {static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                     static_cast<float>(src.translation[2])};
            // tinygltf leaves the vector empty when the file gives no rotation, and the default
            // then stands. Normalizing makes up for rounding in the file.
            if (src.rotation.size() == 4)
                r = Quaternion::Normalize(
                    {static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                     static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3])});
            if (src.scale.size() == 3)
                s = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]),
                     static_cast<float>(src.scale[2])};
        }
        // Mirroring in X negates the x position. For rotations it keeps the x part and negates y
        // and z: a quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707),
        // while a turn about X is unchanged. Scale has no side and is copied.
        node.localPosition = Finite({-t.x, t.y, t.z});
        node.localRotation = {r.x, -r.y, -r.z, r.w};
        // A quaternion with one bad component is useless as a whole, so it is replaced entirely
        // instead of component by component.
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w))
            node.localRotation = Quaternion::identity();
        node.localScale = Finite(s);
    }

    // Replaces each NaN or infinite component with 0 and keeps the others.
    static Vector3 Finite(Vector3 v) {
        return {std::isfinite(v.x) ? v.x : 0, std::isfinite(v.y) ? v.y : 0, std::isfinite(v.z) ? v.z : 0};
    }

    // The rotation whose matrix has these columns.
    static Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
        // Each branch takes the root for a component that is well away from zero, so the divisions
        // by `s` stay accurate. For the identity the trace is 3, s is 4 and w is 1. A half turn
        // about X has trace -1 and takes the second branch, where s is 4 and the result is (1, 0,
        // 0, 0).
        float trace = x.x + y.y + z.z;
        Quaternion q;
        if (trace > 0) {
            float s = std::sqrt(trace + 1.0f) * 2;
            q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
        } else if (x.x > y.y && x.x > z.z) {
            float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2;
            q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
        } else if (y.y > z.z) {
            float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2;
            q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
        } else {
            float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2;
            q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
        }
        return Quaternion::Normalize(q);
    }

    // The gate that accessor data passes before it is read: index, element type, component type,
    // view, buffer and extent are all checked, so the returned Elements can be read without
    // further bounds checks. `what` names the user of the accessor in error texts.
    Elements View(int index, std::initializer_list<int> types, const std::string& what) const {
        if (!InRange(index, m_model.accessors))
            Refuse(what + " names accessor " + std::to_string(index) + " of " +
                   std::to_string(m_model.accessors.size()));
        const tg::Accessor& a = m_model.accessors[static_cast<size_t>(index)];
        std::string label = what + " (accessor " + std::to_string(index) + ")";
        // A sparse accessor keeps some of its values in separate views, which Elements cannot
        // express.
        if (a.sparse.isSparse) Refuse(label + " is sparse, which is not supported");
        bool typeOk = false;
        for (int t : types) typeOk = typeOk || a.type == t;
        if (!typeOk) Refuse(label + " has the wrong element type");
        Elements e;
        e.count = a.count;
        e.components = tg::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        e.componentType = a.componentType;
        e.normalized = a.normalized;
        int componentSize = tg::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        // Doubles have a known size but no case in Component, so they are refused along with
        // unknown types.
        if (e.components <= 0 || componentSize <= 0 || a.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE)
            Refuse(label + " has an unknown component type");
        // An empty accessor may have no view at all. Its base stays null, which is fine because
        // loops up to count never read it.
        if (e.count == 0) return e;
        if (!InRange(a.bufferView, m_model.bufferViews)) Refuse(label + " has no buffer view in range");
        const tg::BufferView& view = m_model.bufferViews[static_cast<size_t>(a.bufferView)];
        if (!InRange(view.buffer, m_model.buffers)) Refuse(label + "'s buffer view has no buffer in range");
        const std::vector<unsigned char>& buffer = m_model.buffers[static_cast<size_t>(view.buffer)].data;
        // Compared against the space left after the offset, since adding offset and length could
        // wrap.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
            Refuse(label + "'s buffer view lies outside its buffer");
        const size_t element = static_cast<size_t>(e.components) * static_cast<size_t>(componentSize);
        // A byteStride of 0 means the elements are tightly packed.
        e.stride = view.byteStride ? view.byteStride : element;
        // This also rules out a stride of 0, by which the check below divides.
        if (e.stride < element) Refuse(label + " has a stride shorter than its elements");
        // count - 1 strides and one element past the offset, kept clear of overflow.
        const size_t room = view.byteLength;
        // Example: a 100-byte view with offset 4, 12-byte elements and stride 16 leaves (100 - 4 -
        // 12) / 16 = 5 strides, so up to 6 elements fit and the sixth ends at byte 96.
        if (a.byteOffset > room || element > room - a.byteOffset ||
            (e.count - 1) > (room - a.byteOffset - element) / e.stride)
            Refuse(label + " reaches past the end of its buffer view");
        e.base = buffer.data() + view.byteOffset + a.byteOffset;
        return e;
    }

    // Merges the triangle primitives of a glTF mesh into one Mesh with a submesh for each.
    // out.materials grows in step with `submeshes`, so entry i of one belongs to entry i of the
    // other.
    ModelMesh ReadMesh(int index) {
        const tg::Mesh& src = m_model.meshes[static_cast<size_t>(index)];
        ModelMesh out;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = src.name.empty() ? m_name + "/mesh " + std::to_string(index) : src.name;
        std::vector<std::vector<int>> submeshes;
        for (size_t p = 0; p < src.primitives.size(); ++p) {
            const tg::Primitive& prim = src.primitives[p];
            // Points and lines are not drawn as surfaces.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES) continue;
            std::string what = "mesh " + std::to_string(index) + " primitive " + std::to_string(p);
            auto position = prim.attributes.find("POSITION");
            if (position == prim.attributes.end()) Refuse(what + " has no positions");
            // Each primitive is read into a part of its own first, so its indices and normals can
            // be handled before its vertices join the others.
            Mesh part;
            ReadAttributes(prim, position->second, what, part);
            std::vector<int> indices = ReadIndices(prim, part.vertices.size(), what);
            // Missing normals are computed from this part alone, and before the offset is added,
            // because its indices still count from its own first vertex.
            if (part.normals.empty()) {
                part.triangles = indices;
                part.RecalculateNormals();
            }
            // Taken before the vertices are appended. If 24 vertices are already there, this
            // part's index 0 becomes 24.
            const int offset = mesh->vertexCount();
            for (int& i : indices) i += offset;
            mesh->vertices.insert(mesh->vertices.end(), part.vertices.begin(), part.vertices.end());
            mesh->normals.insert(mesh->normals.end(), part.normals.begin(), part.normals.end());
            // UVs and colours are padded for parts that lack them, as one list serves all parts
            // and must stay in step with the vertices.
            AppendOrFill(mesh->uv, part.uv, offset, part.vertices.size(), Vector2{});
            AppendOrFill(mesh->colors, part.colors, offset, part.vertices.size(), Color::white());
            submeshes.push_back(std::move(indices));
            out.materials.push_back(MaterialAt(prim.material));
        }
        // Only UVs or colours that some part has are kept.
        if (std::all_of(mesh->uv.begin(), mesh->uv.end(), [](Vector2 v) { return v == Vector2{}; }))
            mesh->uv.clear();
        // Decided by value, so a mesh whose colours are all white ends up with none, the same as
        // one that never had any.
        if (std::all_of(mesh->colors.begin(), mesh->colors.end(),
                        [](Color c) { return c == Color::white(); }))
            mesh->colors.clear();
        if (submeshes.empty()) {
            // Nothing to draw (points or lines only): one empty part, so parts and materials pair up.
            submeshes.emplace_back();
            out.materials.push_back(MaterialAt(-1));
        }
        mesh->set_subMeshCount(static_cast<int>(submeshes.size()));
        for (size_t s = 0; s < submeshes.size(); ++s) mesh->SetTriangles(submeshes[s], static_cast<int>(s));
        // Runs last, when all vertices are in place.
        mesh->RecalculateBounds();
        out.mesh = std::move(mesh);
        return out;
    }

    template <class T>
    static void AppendOrFill(std::vector<T>& to, const std::vector<T>& from, int offset, size_t count,
                             T fill) {
        // Brings `to` to `offset` entries, then adds exactly `count` more, from the part if it has
        // them and as fill if not. With offset 24, count 8 and no data, entries 24 to 31 are fill.
        to.resize(static_cast<size_t>(offset), fill);
        if (from.size() == count)
            to.insert(to.end(), from.begin(), from.end());
        else
            to.resize(static_cast<size_t>(offset) + count, fill);
    }

    // Fills the part with mirrored positions and whichever of normals, UVs and colours the
    // primitive has. Positions come first because the other lists must match their count.
    void ReadAttributes(const tg::Primitive& prim, int positions, const std::string& what, Mesh& part) const {
        Elements p = View(positions, {TINYGLTF_TYPE_VEC3}, what + " positions");
        part.vertices.resize(p.count);
        for (size_t i = 0; i < p.count; ++i)
            part.vertices[i] = Finite({-p.Component(i, 0), p.Component(i, 1), p.Component(i, 2)});
        // Gives -1 for an attribute the primitive does not have, and the blocks below then skip
        // it.
        auto attribute = [&](const char* key) {
            auto it = prim.attributes.find(key);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        if (int normals = attribute("NORMAL"); normals >= 0) {
            Elements n = View(normals, {TINYGLTF_TYPE_VEC3}, what + " normals");
            // A shorter or longer list would pair normals with the wrong vertices.
            if (n.count != p.count)
                Refuse(what + " has " + std::to_string(n.count) + " normals for " + std::to_string(p.count) +
                       " positions");
            part.normals.resize(n.count);
            for (size_t i = 0; i < n.count; ++i)
                part.normals[i] = Finite({-n.Component(i, 0), n.Component(i, 1), n.Component(i, 2)});
        }
        if (int uvs = attribute("TEXCOORD_0"); uvs >= 0) {
            Elements t = View(uvs, {TINYGLTF_TYPE_VEC2}, what + " texture coordinates");
            if (t.count != p.count)
                Refuse(what + " has " + std::to_string(t.count) + " texture coordinates for " +
                       std::to_string(p.count) + " positions");
            part.uv.resize(t.count);
            // glTF measures V from the top of the picture and the engine from the bottom, so 0.25
            // becomes 0.75.
            for (size_t i = 0; i < t.count; ++i) part.uv[i] = {t.Component(i, 0), 1.0f - t.Component(i, 1)};
        }
        if (int colors = attribute("COLOR_0"); colors >= 0) {
            // Colours may come with or without alpha; three-component ones get alpha 1 below.
            Elements c = View(colors, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, what + " colours");
            if (c.count != p.count)
                Refuse(what + " has " + std::to_string(c.count) + " colours for " + std::to_string(p.count) +
                       " positions");
            part.colors.resize(c.count);
            for (size_t i = 0; i < c.count; ++i)
                part.colors[i] = {c.Component(i, 0), c.Component(i, 1), c.Component(i, 2),
                                  c.components == 4 ? c.Component(i, 3) : 1.0f};
        }
    }

    // Returns indices that count from the primitive's own first vertex, in whole triangles, with
    // the last two corners of each swapped: 0, 1, 2 comes out as 0, 2, 1.
    std::vector<int> ReadIndices(const tg::Primitive& prim, size_t vertices, const std::string& what) const {
        std::vector<int> out;
        if (prim.indices < 0) {
            // Without indices the vertices are used in order. An incomplete last triangle is
            // dropped, so 8 vertices give 6 indices.
            out.resize(vertices - vertices % 3);
            for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(i);
        } else {
            Elements e = View(prim.indices, {TINYGLTF_TYPE_SCALAR}, what + " indices");
            // View accepts any scalar it can measure, so signed and float indices have to be
            // refused here, before Index reads them.
            if (e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                Refuse(what + " indices are not unsigned integers");
            out.resize(e.count - e.count % 3);
            for (size_t i = 0; i < out.size(); ++i) {
                uint32_t v = e.Index(i);
                // Later steps such as RecalculateNormals look vertices up by these numbers, so
                // each one is checked.
                if (v >= vertices)
                    Refuse(what + " index " + std::to_string(v) + " is out of range (" +
                           std::to_string(vertices) + " vertices)");
                out[i] = static_cast<int>(v);
            }
        }
        // glTF's counter-clockwise front faces become the engine's clockwise ones in the mirror.
        for (size_t i = 0; i + 2 < out.size(); i += 3) std::swap(out[i + 1], out[i + 2]);
        return out;
    }

    // Returns the material for a glTF index, building it on first use. Any negative index means
    // that none was named and gives the shared default.
    std::shared_ptr<Material> MaterialAt(int index) {
        if (index < 0) {
            if (!m_default) {
                m_default = Material::Create("Standard");
                m_default->name = "Default";
            }
            return m_default;
        }
        if (!InRange(index, m_model.materials))
            Refuse("a primitive names material " + std::to_string(index) + " of " +
                   std::to_string(m_model.materials.size()));
        // A reference into a std::map stays valid when other entries are added. The slot is filled
        // only at the end, after the texture has loaded.
        auto& slot = m_materials[index];
        if (slot) return slot;
        const tg::Material& src = m_model.materials[static_cast<size_t>(index)];
        auto material = Material::Create("Standard");
        material->name = src.name.empty() ? "material " + std::to_string(index) : src.name;
        const std::vector<double>& f = src.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            material->color = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                               static_cast<float>(f[3])};
        // Only BLEND goes to the transparent queue. In any other mode the alpha factor is dropped,
        // so a factor of 0.5 does not make an opaque material see-through.
        if (src.alphaMode == "BLEND") material->renderQueue = Material::kTransparentQueue;
        if (src.alphaMode != "BLEND") material->color.a = 1.0f;
        int texture = src.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0) material->mainTexture = TextureAt(texture, material->name);
        slot = material;
        return slot;
    }

    // Follows a texture to its image and decodes that on first use. `material` is there only for
    // the error text.
    std::shared_ptr<Texture2D> TextureAt(int index, const std::string& material) {
        if (!InRange(index, m_model.textures))
            Refuse("material '" + material + "' names texture " + std::to_string(index) + " of " +
                   std::to_string(m_model.textures.size()));
        int source = m_model.textures[static_cast<size_t>(index)].source;
        if (!InRange(source, m_model.images))
            Refuse("texture " + std::to_string(index) + " names image " + std::to_string(source) + " of " +
                   std::to_string(m_model.images.size()));
        auto& slot = m_textures[source];
        if (slot) return slot;
        const tg::Image& image = m_model.images[static_cast<size_t>(source)];
        std::string label =
            "image " + std::to_string(source) + (image.name.empty() ? "" : " '" + image.name + "'");
        std::string why;
        // An image without bytes is not handed to the decoder, so `why` stays empty and the
        // message ends without a reason.
        auto decoded =
            image.image.empty() ? nullptr : DecodeTexture(image.image.data(), image.image.size(), why);
        if (!decoded) Refuse(label + " does not decode" + (why.empty() ? "" : ": " + why));
        decoded->name = m_name + "/" + (image.name.empty() ? "image " + std::to_string(source) : image.name);
        slot = decoded;
        return slot;
    }

    // Converts the channels that move nodes and returns null when none remain. It is given the
    // node count so that each target can be checked.
    std::shared_ptr<AnimationClip> ReadAnimation(const tg::Animation& src, size_t nodeCount) const {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = src.name;
        for (const tg::AnimationChannel& c : src.channels) {
            AnimationChannel out;
            if (c.target_path == "translation")
                out.path = AnimationChannel::Path::Translation;
            else if (c.target_path == "rotation")
                out.path = AnimationChannel::Path::Rotation;
            else if (c.target_path == "scale")
                out.path = AnimationChannel::Path::Scale;
            else
                continue;  // morph weights are not played
            if (c.target_node < 0 || static_cast<size_t>(c.target_node) >= nodeCount)
                Refuse("an animation channel targets node " + std::to_string(c.target_node) + " of " +
                       std::to_string(nodeCount));
            if (!InRange(c.sampler, src.samplers))
                Refuse("an animation channel names sampler " + std::to_string(c.sampler) + " of " +
                       std::to_string(src.samplers.size()));
            const tg::AnimationSampler& s = src.samplers[static_cast<size_t>(c.sampler)];
            out.node = c.target_node;
            // Everything but STEP is blended when played. Cubic keys keep their values but lose
            // their tangents, so playback between them follows AnimationChannel::Sample.
            out.step = s.interpolation == "STEP";
            const bool cubic = s.interpolation == "CUBICSPLINE";
            Elements in = View(s.input, {TINYGLTF_TYPE_SCALAR}, "animation times");
            const bool rotation = out.path == AnimationChannel::Path::Rotation;
            Elements values =
                View(s.output, {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3}, "animation values");
            // A cubic sampler stores in-tangent, value and out-tangent for each key, so key 2 has
            // its value at element 2 * 3 + 1 = 7.
            const size_t perKey = cubic ? 3 : 1;
            // With this equality the reads below stay in range for every key.
            if (values.count != in.count * perKey)
                Refuse("an animation sampler has keys and values that differ in number");
            for (size_t k = 0; k < in.count; ++k) {
                float t = in.Component(k, 0);
                // AnimationChannel::Sample finds keys by binary search, which needs ascending
                // times. Equal times are allowed.
                if (!out.times.empty() && t < out.times.back()) Refuse("animation times go backwards");
                out.times.push_back(t);
                size_t at = k * perKey + (cubic ? 1 : 0);  // a cubic key's value sits between its tangents
                Vector4 v{values.Component(at, 0), values.Component(at, 1), values.Component(at, 2),
                          rotation ? values.Component(at, 3) : 0.0f};
                // The same mirror as in ReadPlacement: rotations negate y and z, translations
                // negate x, and scales stay as they are. Otherwise a node would jump to the other
                // side when its clip starts.
                out.values.push_back(
                    rotation
                        ? Vector4{v.x, -v.y, -v.z, v.w}
                        : Vector4{out.path == AnimationChannel::Path::Translation ? -v.x : v.x, v.y, v.z, 0});
            }
            // A sampler without keys has nothing to play, and back() below needs at least one.
            if (out.times.empty()) continue;
            // The clip lasts as long as its longest channel: last keys at 1.5 and 2 seconds give a
            // length of 2.
            clip->length = std::max(clip->length, out.times.back());
            clip->channels.push_back(std::move(out));
        }
        if (clip->channels.empty()) return nullptr;
        return clip;
    }
};

}  // namespace

std::shared_ptr<ModelAsset> GltfReader::Read(const uint8_t* data, size_t size, const std::string& name,
                                             std::string& error) {
    // Sets the error and returns null in one step. `error` is written only on failure, so callers
    // should go by the returned pointer.
    auto fail = [&](const std::string& why) -> std::shared_ptr<ModelAsset> {
        error = "model '" + name + "': " + why;
        return nullptr;
    };
    if (!data || size == 0) return fail("the file is empty");
    // A glTF binary stores its length in 32 bits, and the loader takes an unsigned int, so a
    // larger size would be cut short by the cast below.
    if (size > static_cast<size_t>(UINT32_MAX)) return fail("the file is larger than a glTF binary can be");
    tg::Model model;
    tg::TinyGLTF loader;
    // The callback gets the very model that is being loaded, which lets it compare a picture's
    // view with its buffer.
    loader.SetImageLoader(KeepImageBytes, &model);
    // Replacing the file callbacks before loading is what keeps the read to the given bytes.
    tg::FsCallbacks fs{NoFileExists, SamePath, NoRead, NoWrite, nullptr};
    loader.SetFsCallbacks(fs);
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn, data, static_cast<unsigned int>(size), "")) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // tinygltf can fail without leaving a text, and the message then still says something
        // useful.
        return fail(err.empty() ? "not a glTF binary" : err);
    }
    try {
        // The asset shares nothing with `model`, which is destroyed on return: vertices, keys and
        // names are copied out.
        return Builder(model, name).Build();
    } catch (const Failure& f) {
        return fail(f.why);
    } catch (const std::bad_alloc&) {
        // Running out of memory while building is reported like any other failure instead of
        // ending the program.
        return fail("too large to hold in memory");
    }
}

std::shared_ptr<ModelAsset> GltfReader::Read(const std::string& bytes, const std::string& name,
                                             std::string& error) {
    // The same read for callers that hold the file in a string; an empty string is reported as an
    // empty file.
    return Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, error);
}
