/*
 * Checks the glTF reader on models built in memory, so each expected number can be traced back to
 * a small writer setup. The reader tests build bytes with GlbWriter or TwoNodeModel, often change
 * the JSON through EditJson, and pass them to GltfReader::Read; they then look either at the
 * resulting asset or at the error text. The instance test goes on to build scene objects from an
 * asset and steps time to see its animation move a node. The last part of the chain, sampling
 * between keys, is also tested alone on a hand-filled AnimationChannel.
 */
#include "platform/model/GltfReader.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/model/Animation.h"
#include "platform/model/ModelRoot.h"
#include "platform/model/ModelTestFiles.h"
#include "platform/resources/ResourceFolderFixture.h"

using namespace model_test;

namespace {

// 2 x 2 picture, top row red then green, bottom row blue then white.
std::string CornerPng() {
    return EncodePicture(2, 2, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
}

// Reports a failed read with EXPECT, since gtest's ASSERT macros cannot be used in a function that
// returns a value. The test therefore carries on with a null model, and callers must ASSERT_TRUE
// the result before they dereference it.
std::shared_ptr<ModelAsset> ReadOk(const std::string& bytes) {
    std::string error;
    auto model = GltfReader::Read(bytes, "test/model", error);
    EXPECT_TRUE(model) << error;
    return model;
}

}  // namespace

TEST(GltfReader, ReadsNodesMeshesMaterialsAndTexturesIntoTheEngineSpace) {
    auto model = ReadOk(TwoNodeModel(CornerPng()).Write());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->nodes.size(), 2u);
    ASSERT_EQ(model->roots, std::vector<int>{0});
    EXPECT_EQ(model->nodes[0].name, "Body");
    EXPECT_EQ(model->nodes[0].children, std::vector<int>{1});
    EXPECT_EQ(model->nodes[0].localPosition, Vector3(-2, 0, 0)) << "X mirrored";
    EXPECT_EQ(model->nodes[1].localScale, Vector3(2, 2, 2));
    // Two quads in mesh 0 and one in mesh 1, at two triangles each: 4 + 2 = 6.
    EXPECT_EQ(model->TriangleCount(), 6u);

    ASSERT_EQ(model->meshes.size(), 2u);
    const Mesh& body = *model->meshes[0].mesh;
    EXPECT_EQ(body.subMeshCount(), 2);
    // Both parts of the mesh share one vertex array, 4 + 4 vertices.
    EXPECT_EQ(body.vertexCount(), 8);
    ASSERT_EQ(model->meshes[0].materials.size(), 2u);
    EXPECT_EQ(model->meshes[0].materials[0]->name, "skin");
    EXPECT_EQ(model->meshes[0].materials[1]->color, Color(0, 0, 1, 1));
    EXPECT_EQ(model->meshes[1].materials[0], model->meshes[0].materials[1]) << "materials are shared";
    EXPECT_EQ(body.vertices[1], Vector3(-1, 0, 0));

    // The quad faces glTF's +Z; mirrored and turned round it still faces +Z, by the engine's rule
    // (outward normal = Cross(b - a, c - a)), and the computed normals agree.
    std::vector<int> first = body.GetTriangles(0);
    Vector3 a = body.vertices[first[0]], b = body.vertices[first[1]], c = body.vertices[first[2]];
    // Mirroring alone would turn the face away. For corners (0,0), (1,0), (0,1) the cross
    // product's z is 1; with X negated it is -1; with two corners then swapped it is 1 again.
    // Doing only one of the two steps fails here.
    EXPECT_GT(Vector3::Cross(b - a, c - a).z, 0);
    ASSERT_EQ(body.normals.size(), 8u);
    EXPECT_NEAR(body.normals[0].z, 1, 1e-5);

    // Texture rows flipped: glTF's UV (0, 0) is the picture's top left, red.
    auto texture = model->meshes[0].materials[0]->mainTexture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 2);
    Vector2 uv = body.uv[3];  // glTF (0, 0)
    // The factor 1.999 maps a coordinate of 0 to texel 0 and of 1 to texel 1, where a factor of 2
    // would give 2 and read outside the picture. A UV of (0, 1) gives px 0, py 1 and byte offset
    // 8, which is where red lies once the bottom row is stored first.
    int px = static_cast<int>(uv.x * 1.999f), py = static_cast<int>(uv.y * 1.999f);
    const uint8_t* p = &texture->pixels[static_cast<size_t>((py * 2 + px) * 4)];
    // Red and green alone settle the colour: of the four corners, only red has 255 followed by 0.
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
}

TEST(GltfReader, RefusesBadFilesNamingTheAsset) {
    const std::string good = TwoNodeModel(CornerPng()).Write();
    using Edit = std::function<void(nlohmann::json&)>;
    // One broken file: `what` labels it in failure messages, and `says` is text the error must
    // contain. Where `says` is just the asset's name, the test leaves the wording of the fault
    // open.
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    // Each case gets bytes of its own made from the unchanged `good`, so a case holds just its own
    // fault.
    auto edited = [&](Edit e) { return EditJson(good, e); };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"not a glTF binary", std::string(64, 'x'), "model 'test/model'"},
        {"truncated", good.substr(0, good.size() / 2), "model 'test/model'"},
        {"truncated header", good.substr(0, 10), "model 'test/model'"},
        // Single-byte indices over the picture's bytes, which begin with 0x89.
        {"index out of range", edited([](nlohmann::json& j) {
             j["accessors"].push_back({{"bufferView", j["images"][0]["bufferView"]},
                                       {"componentType", 5121},
                                       {"count", 6},
                                       {"type", "SCALAR"}});
             // Taken after the push_back above, so size() - 1 is the accessor just added. Its
             // first index is 0x89, or 137, while the primitive has 4 vertices.
             j["meshes"][0]["primitives"][0]["indices"] = j["accessors"].size() - 1;
         }),
         "index 137 is out of range (4 vertices)"},
        {"position accessor missing",
         edited([](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 99; }),
         "accessor 99"},
        {"accessor past its view", edited([](nlohmann::json& j) { j["accessors"][0]["count"] = 1000; }),
         "past the end"},
        {"view past its buffer",
         edited([](nlohmann::json& j) { j["bufferViews"][0]["byteLength"] = 1 << 30; }),
         "model 'test/model'"},
        {"child out of range", edited([](nlohmann::json& j) { j["nodes"][1]["children"] = {7}; }), "child 7"},
        {"node cycle", edited([](nlohmann::json& j) { j["nodes"][1]["children"] = {0}; }),
         "model 'test/model'"},
        {"mesh out of range", edited([](nlohmann::json& j) { j["nodes"][1]["mesh"] = 5; }), "mesh 5"},
        {"material out of range",
         edited([](nlohmann::json& j) { j["meshes"][1]["primitives"][0]["material"] = 9; }), "material 9"},
        {"texture out of range", edited([](nlohmann::json& j) {
             j["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["index"] = 4;
         }),
         "texture 4"},
        {"picture does not decode", TwoNodeModel("not a picture at all").Write(), "does not decode"},
        {"outside file", edited([](nlohmann::json& j) {
             j["buffers"].push_back({{"uri", "/etc/passwd"}, {"byteLength", 4}});
         }),
         "model 'test/model'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(GltfReader::Read(c.bytes, "test/model", error)) << c.what;
        EXPECT_NE(error.find("model 'test/model'"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(GltfReader, RefusesModelsOverTheTriangleLimitBeforeReadingThem) {
    // Ten million triangles of single-byte indices: refused from the accessor sizes alone.
    {
        GlbWriter glb;
        glb.meshes = {{Quad(-1)}};
        glb.nodes = {{"Huge", {}, Quaternion::identity(), Vector3::one(), 0, {}}};
        glb.roots = {0};
        // Three indices to a triangle, so 10,000,000 triangles, five times the limit. The count is
        // also a multiple of 4, which keeps the enlarged chunk on the 4-byte boundary GLB asks
        // for.
        const size_t count = 30'000'000;
        // Indices in a view over bytes appended to the binary chunk: zeros, all in range.
        std::string bytes;
        std::string binary(count, '\0');
        // Only the JSON grows here: the buffer is declared `count` bytes longer and the new view
        // starts at its old end. The bytes themselves follow below, and until then the file
        // contradicts itself.
        bytes = EditJson(glb.Write(), [&](nlohmann::json& j) {
            size_t old = j["buffers"][0]["byteLength"];
            j["buffers"][0]["byteLength"] = old + count;
            j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", old}, {"byteLength", count}});
            j["accessors"].push_back({{"bufferView", j["bufferViews"].size() - 1},
                                      {"componentType", 5121},
                                      {"count", count},
                                      {"type", "SCALAR"}});
            j["meshes"][0]["primitives"][0]["indices"] = j["accessors"].size() - 1;
        });
        // Append the bytes to the binary chunk and fix its and the file's length.
        uint32_t jsonLength;
        // A GLB starts with a 12-byte header, then the JSON chunk's length at 12, its type at 16
        // and its text from 20, so the binary chunk's header begins at 20 + jsonLength. The length
        // has to be read after the edit, which changes it.
        std::memcpy(&jsonLength, bytes.data() + 12, 4);
        size_t chunk = 20 + jsonLength;
        uint32_t binLength;
        std::memcpy(&binLength, bytes.data() + chunk, 4);
        binLength += static_cast<uint32_t>(count);
        std::memcpy(bytes.data() + chunk, &binLength, 4);
        // The binary chunk is the last in the file, so appending at the end extends it without
        // moving anything else.
        bytes += binary;
        uint32_t total = static_cast<uint32_t>(bytes.size());
        std::memcpy(bytes.data() + 8, &total, 4);
        std::string error;
        EXPECT_FALSE(GltfReader::Read(bytes, "test/huge", error));
        EXPECT_NE(error.find("10000000 triangles"), std::string::npos) << error;
    }
    // A small mesh drawn by many nodes counts once per node.
    {
        GlbWriter glb;
        GlbPrimitive strip;
        // A zigzag strip: 1002 points give 1000 triangles, the last one using 999, 1000 and 1001.
        for (uint32_t i = 0; i < 1002; ++i) strip.positions.push_back({float(i), float(i % 2), 0});
        for (uint32_t i = 0; i < 1000; ++i) strip.indices.insert(strip.indices.end(), {i, i + 1, i + 2});
        glb.meshes = {{strip}};
        // 2,000,000 / 1000 + 1 = 2001 copies, or 2,001,000 triangles, a single copy over the
        // limit. The mesh on its own is far below it.
        const int copies = static_cast<int>(GltfReader::kMaxTriangles / 1000) + 1;
        glb.nodes.push_back({"Root"});
        for (int i = 0; i < copies; ++i) {
            glb.nodes.push_back({"Copy", {}, Quaternion::identity(), Vector3::one(), 0, {}});
            // The root is node 0, so copy i sits at index i + 1.
            glb.nodes[0].children.push_back(i + 1);
        }
        glb.roots = {0};
        std::string error;
        EXPECT_FALSE(GltfReader::Read(glb.Write(), "test/copies", error));
        EXPECT_NE(error.find("more than the limit of 2000000"), std::string::npos) << error;
    }
}

class GltfInstance : public ResourceFolderFixture {};

TEST_F(GltfInstance, BuildsObjectsPerNodeAndPlaysNodeAnimation) {
    GlbWriter glb = TwoNodeModel(CornerPng());
    // The head moves from glTF x = 0 to x = 4 over two seconds, then holds there (sampled wraps).
    glb.animations = {{"nod", {{1, "translation", {0, 2}, {{0, 1, 0, 0}, {4, 1, 0, 0}}}}}};
    auto model = ReadOk(glb.Write());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->animations.size(), 1u);
    EXPECT_FLOAT_EQ(model->animations[0]->length, 2);

    GameObject* holder = GameObject::Create("Holder");
    GameObject* root = model->Instantiate(holder->transform());
    ASSERT_EQ(root->transform()->parent(), holder->transform());
    ASSERT_TRUE(root->GetComponent<ModelRoot>());
    EXPECT_EQ(root->GetComponent<ModelRoot>()->asset, "test/model");
    EXPECT_EQ(root->GetComponent<ModelRoot>()->triangles, 6u);
    // Paths start below the object Instantiate returns, which stands above the model's own root
    // node.
    Transform* body = root->transform()->Find("Body");
    Transform* head = root->transform()->Find("Body/Head");
    ASSERT_TRUE(body && head);
    EXPECT_EQ(body->localPosition(), Vector3(-2, 0, 0));
    auto* renderer = body->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->materials.size(), 2u);
    EXPECT_EQ(body->gameObject()->GetComponent<MeshFilter>()->mesh, model->meshes[0].mesh);

    StepFrames(1);
    auto* animation = root->GetComponent<Animation>();
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->isPlaying());
    StepSeconds(1.0);
    // The head moves 2 units a second, so after one second it is at glTF x = 2, here -2. The
    // tolerance of 0.1 allows 0.05 seconds of drift, which covers the frame stepped earlier. Both
    // keys have y = 1, so y can be held much tighter.
    EXPECT_NEAR(head->localPosition().x, -2, 0.1) << "halfway, mirrored";
    EXPECT_NEAR(head->localPosition().y, 1, 1e-4);

    // A second instance has placements of its own.
    GameObject* other = model->Instantiate(nullptr);
    // The first instance has moved its head by now; this one must still start from the asset's
    // placement, so playing may not write back into the shared model.
    EXPECT_EQ(other->transform()->Find("Body/Head")->localPosition(), Vector3(0, 1, 0));
}

TEST(AnimationChannel, SamplesLinearStepAndRotations) {
    AnimationChannel c;
    c.times = {1, 3};
    c.values = {{0, 0, 0, 0}, {2, 4, 6, 0}};
    EXPECT_EQ(c.Sample(0), Vector4(0, 0, 0, 0)) << "before the first key";
    // Time 2 is halfway between the keys at 1 and 3, hence half of (2, 4, 6).
    EXPECT_EQ(c.Sample(2), Vector4(1, 2, 3, 0));
    EXPECT_EQ(c.Sample(9), Vector4(2, 4, 6, 0)) << "after the last key";
    c.step = true;
    // A step channel holds the earlier key right up to the next one, so 2.9 still gives the value
    // from time 1.
    EXPECT_EQ(c.Sample(2.9f), Vector4(0, 0, 0, 0));
    c.step = false;
    c.path = AnimationChannel::Path::Rotation;
    Quaternion q = Quaternion::AngleAxis(90, Vector3::up());
    // Rotation keys hold a quaternion as x, y, z, w; the first is the identity.
    c.values = {{0, 0, 0, 1}, {q.x, q.y, q.z, q.w}};
    Vector4 half = c.Sample(2);
    Quaternion expected = Quaternion::AngleAxis(45, Vector3::up());
    // Halfway to 90 degrees is 45: y = sin 22.5° = 0.383 and w = 0.924. Averaging the components
    // without normalising would give 0.354 and 0.854 and fail.
    EXPECT_NEAR(half.y, expected.y, 1e-4);
    EXPECT_NEAR(half.w, expected.w, 1e-4);
}

TEST(GltfReader, AMeshOfPointsOnlyHasOneEmptyPartWithAMaterial) {
    // Found by the fuzz target: a mesh with nothing to draw left its parts and materials unpaired.
    std::string bytes = EditJson(TwoNodeModel(CornerPng()).Write(),
                                 [](nlohmann::json& j) { j["meshes"][1]["primitives"][0]["mode"] = 0; });
    // Mode 0 is glTF's point list. Such a mesh is accepted, not refused, and keeps one part to
    // pair with its one material.
    auto model = ReadOk(bytes);
    ASSERT_TRUE(model);
    const ModelMesh& points = model->meshes[1];
    EXPECT_EQ(points.mesh->subMeshCount(), 1);
    EXPECT_EQ(points.materials.size(), 1u);
    EXPECT_TRUE(points.mesh->triangles.empty());
    // The two triangles of mesh 1 are gone from the usual 6.
    EXPECT_EQ(model->TriangleCount(), 4u);
}
