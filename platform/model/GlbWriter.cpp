/*
 * Builds a tinygltf model in memory from the writer's public lists and serialises it as one binary
 * file. Packer appends all vertex, index, key and picture bytes to a single buffer and hands back
 * the indices by which the rest of the model refers to them. Materials, meshes, nodes and
 * animations are added in list order, so an index in the input is the same index in the output.
 */
#include "platform/model/GlbWriter.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/model/TinyGltf.h"

namespace {

namespace tg = tinygltf;

// Appends data to the model's only buffer and records the views and accessors that describe it. It
// holds a reference, so the model must outlive it.
class Packer {
public:
    // Buffer 0 has to exist before the first View call, which writes into it.
    explicit Packer(tg::Model& model) : m_model(model) { m_model.buffers.resize(1); }

    // A buffer view over `size` bytes, aligned to 4 as accessors need.
    int View(const void* data, size_t size, int target) {
        std::vector<unsigned char>& buffer = m_model.buffers[0].data;
        // Pads the end of the previous data with zeros: 5 bytes grow to 8, so the new view starts
        // at offset 8.
        buffer.resize((buffer.size() + 3) / 4 * 4, 0);
        tg::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = size;
        view.target = target;
        const auto* bytes = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), bytes, bytes + size);
        m_model.bufferViews.push_back(view);
        return static_cast<int>(m_model.bufferViews.size() - 1);
    }

    // Describes `count` tightly packed elements in a view of their own and returns the accessor's
    // index. Growing the accessor list can move its entries, so a reference to an earlier accessor
    // must not be used after this call.
    int Accessor(const void* data, size_t count, int type, int componentType, size_t elementSize,
                 int target) {
        tg::Accessor a;
        a.bufferView = View(data, count * elementSize, target);
        a.count = count;
        a.type = type;
        a.componentType = componentType;
        m_model.accessors.push_back(a);
        return static_cast<int>(m_model.accessors.size() - 1);
    }

    // `components` is the number of floats per element and has to agree with `type`: 6 floats with
    // 3 components make 2 elements.
    int Floats(const std::vector<float>& values, int type, int components, int target) {
        return Accessor(values.data(), values.size() / static_cast<size_t>(components), type,
                        TINYGLTF_COMPONENT_TYPE_FLOAT, sizeof(float) * static_cast<size_t>(components),
                        target);
    }

private:
    tg::Model& m_model;
};

// Copies the vectors into plain x, y, z floats, so the written layout does not depend on how
// Vector3 is laid out in memory.
std::vector<float> Flat(const std::vector<Vector3>& v) {
    std::vector<float> out;
    out.reserve(v.size() * 3);
    for (const Vector3& p : v) out.insert(out.end(), {p.x, p.y, p.z});
    return out;
}

}  // namespace

std::string GlbWriter::Write() const {
    tg::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "globe-content";
    Packer pack(model);

    for (const GlbMaterial& src : materials) {
        tg::Material m;
        m.name = src.name;
        m.pbrMetallicRoughness.baseColorFactor = {src.color.r, src.color.g, src.color.b, src.color.a};
        // glTF takes a missing metallic factor as 1, fully metal, so 0 is set explicitly.
        m.pbrMetallicRoughness.metallicFactor = 0;
        // Without this mode glTF treats the material as opaque and ignores its alpha.
        if (src.color.a < 1) m.alphaMode = "BLEND";
        if (!src.image.empty()) {
            tg::Image image;
            image.name = src.name;
            image.mimeType = src.mimeType;
            // Target 0, because picture bytes are neither vertex nor index data.
            image.bufferView = pack.View(src.image.data(), src.image.size(), 0);
            model.images.push_back(image);
            tg::Texture texture;
            texture.source = static_cast<int>(model.images.size() - 1);
            model.textures.push_back(texture);
            m.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(model.textures.size() - 1);
        }
        model.materials.push_back(m);
    }

    for (const std::vector<GlbPrimitive>& parts : meshes) {
        tg::Mesh mesh;
        for (const GlbPrimitive& src : parts) {
            tg::Primitive p;
            p.mode = TINYGLTF_MODE_TRIANGLES;
            p.material = src.material;
            int position =
                pack.Floats(Flat(src.positions), TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
            // Readers rely on the bounds of positions, which the format requires.
            tg::Accessor& a = model.accessors[static_cast<size_t>(position)];
            // The bounds start inside out, so the first position replaces both ends. A single
            // vertex with x = 2 gives a minimum and maximum of 2.
            a.minValues = {1e30, 1e30, 1e30};
            a.maxValues = {-1e30, -1e30, -1e30};
            for (const Vector3& v : src.positions)
                for (int c = 0; c < 3; ++c) {
                    float x = c == 0 ? v.x : c == 1 ? v.y : v.z;
                    a.minValues[static_cast<size_t>(c)] =
                        std::min<double>(a.minValues[static_cast<size_t>(c)], x);
                    a.maxValues[static_cast<size_t>(c)] =
                        std::max<double>(a.maxValues[static_cast<size_t>(c)], x);
                }
            // With no positions the inverted start values would remain, so both become zero. This
            // is also the last use of `a`, as the Floats calls below may move the accessors.
            if (src.positions.empty()) a.minValues = a.maxValues = {0, 0, 0};
            p.attributes["POSITION"] = position;
            // Normals, UVs and indices are left out when empty, because an attribute that is
            // present must have an entry for each position.
            if (!src.normals.empty())
                p.attributes["NORMAL"] =
                    pack.Floats(Flat(src.normals), TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
            if (!src.uv.empty()) {
                std::vector<float> uv;
                for (const Vector2& t : src.uv) uv.insert(uv.end(), {t.x, t.y});
                p.attributes["TEXCOORD_0"] =
                    pack.Floats(uv, TINYGLTF_TYPE_VEC2, 2, TINYGLTF_TARGET_ARRAY_BUFFER);
            }
            if (!src.indices.empty())
                p.indices = pack.Accessor(src.indices.data(), src.indices.size(), TINYGLTF_TYPE_SCALAR,
                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, sizeof(uint32_t),
                                          TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            mesh.primitives.push_back(std::move(p));
        }
        model.meshes.push_back(std::move(mesh));
    }

    for (const GlbNode& src : nodes) {
        tg::Node n;
        n.name = src.name;
        n.mesh = src.mesh;
        n.children = src.children;
        // Only placements that differ from glTF's defaults are stored, so an unmoved node stays
        // short in the file.
        if (src.translation != Vector3{})
            n.translation = {src.translation.x, src.translation.y, src.translation.z};
        if (!(src.rotation == Quaternion::identity()))
            n.rotation = {src.rotation.x, src.rotation.y, src.rotation.z, src.rotation.w};
        if (src.scale != Vector3::one()) n.scale = {src.scale.x, src.scale.y, src.scale.z};
        model.nodes.push_back(std::move(n));
    }
    // One scene holds the root nodes; the others are reached through their parents' child lists.
    tg::Scene scene;
    scene.nodes = roots;
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    for (const GlbAnimation& src : animations) {
        tg::Animation animation;
        animation.name = src.name;
        for (const GlbChannel& c : src.channels) {
            tg::AnimationSampler s;
            s.input = pack.Floats(c.times, TINYGLTF_TYPE_SCALAR, 1, 0);
            tg::Accessor& in = model.accessors[static_cast<size_t>(s.input)];
            // glTF requires bounds on key times. They are set before the output is packed, since
            // that adds an accessor and can leave `in` dangling.
            if (!c.times.empty()) {
                in.minValues = {*std::min_element(c.times.begin(), c.times.end())};
                in.maxValues = {*std::max_element(c.times.begin(), c.times.end())};
            }
            // Rotations are stored as four numbers per key and other paths as three, so `w` is
            // dropped for translation and scale.
            const bool rotation = c.path == "rotation";
            std::vector<float> values;
            for (const Vector4& v : c.values) {
                values.insert(values.end(), {v.x, v.y, v.z});
                if (rotation) values.push_back(v.w);
            }
            s.output =
                pack.Floats(values, rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, rotation ? 4 : 3, 0);
            s.interpolation = c.interpolation;
            animation.samplers.push_back(s);
            tg::AnimationChannel channel;
            // Each channel gets a sampler of its own, so the one just added is the one it names.
            channel.sampler = static_cast<int>(animation.samplers.size() - 1);
            channel.target_node = c.node;
            channel.target_path = c.path;
            animation.channels.push_back(channel);
        }
        model.animations.push_back(std::move(animation));
    }

    // View pads only in front of new data, so the end of the last view is rounded up here. This
    // also keeps the binary chunk a multiple of 4 bytes long.
    model.buffers[0].data.resize((model.buffers[0].data.size() + 3) / 4 * 4, 0);
    std::ostringstream out;
    tg::TinyGLTF writer;
    // The flags turn pretty printing off and binary output on.
    if (!writer.WriteGltfSceneToStream(&model, out, false, true)) return "";
    return out.str();
}
