/*
 * Checks materials at three levels: the property rules of Material itself, the per-renderer copies
 * that MeshRenderer and SpriteRenderer hand out, and the JSON codec. The codec is exercised
 * directly, then through component settings, and last through whole scene documents. The codec
 * tests share a stub context holding one material and two textures, so expected results can be
 * compared by pointer with the assets that were looked up.
 */
#include "platform/core/render/Material.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/physics/BoxCollider.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/core/render/testing/StubDocumentContext.h"
#include "platform/resources/DocumentLoader.h"
#include "testing/EngineFixture.h"

namespace {
// Makes a texture with only its name set, which is enough for comparing pointers and for lookup by
// name.
std::shared_ptr<Texture2D> Texture(const std::string& name) {
    auto t = std::make_shared<Texture2D>();
    t->name = name;
    return t;
}
}  // namespace

// Writes through the property and reads the field, then the other way round, to show that both
// reach the same storage.
TEST(MaterialTest, ColorAndMainTextureAreTheirNamedProperties) {
    auto m = Material::Create("Standard");
    m->SetColor("_Color", Color::red());
    EXPECT_EQ(m->color, Color::red());
    m->color = Color::blue();
    EXPECT_EQ(m->GetColor("_Color"), Color::blue());
    auto tex = Texture("maps/earth");
    m->SetTexture("_MainTex", tex);
    EXPECT_EQ(m->mainTexture, tex);
    EXPECT_EQ(m->GetTexture("_MainTex"), tex);

    // A missing float reads as 0, so the value alone cannot show whether it exists; HasProperty
    // changes from false to true once it is set.
    EXPECT_EQ(m->GetFloat("_FillAmount"), 0.0f);
    EXPECT_FALSE(m->HasProperty("_FillAmount"));
    m->SetFloat("_FillAmount", 0.25f);
    EXPECT_TRUE(m->HasProperty("_FillAmount"));
    EXPECT_EQ(m->GetFloat("_FillAmount"), 0.25f);
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color::clear());
}

// "Standard" and "Custom/Anything" are not in the shader table and so report both properties. The
// two listed Unlit shaders report only what their rows allow.
TEST(MaterialTest, WhetherAColourPropertyExistsFollowsTheShader) {
    struct Case {
        const char* shader;
        bool color, mainTex;
    } cases[] = {{"Standard", true, true},
                 {"Unlit/Texture", false, true},
                 {"Unlit/Color", true, false},
                 {"Custom/Anything", true, true}};
    for (const auto& c : cases) {
        auto m = Material::Create(c.shader);
        EXPECT_EQ(m->HasProperty("_Color"), c.color) << c.shader;
        EXPECT_EQ(m->HasProperty("_MainTex"), c.mainTex) << c.shader;
    }
    auto unlit = Material::Create("Unlit/Texture");
    // "_TintColor" is neither of the two common properties, so setting it is what makes it exist,
    // even on a shader without "_Color".
    unlit->SetColor("_TintColor", Color::white());
    EXPECT_TRUE(unlit->HasProperty("_TintColor"));
    EXPECT_EQ(Material::Create("Unlit/Transparent")->renderQueue, Material::kTransparentQueue);
    EXPECT_EQ(Material::Create()->renderQueue, Material::kGeometryQueue);
}

// Compares the copy with its source first, then changes the copy in each kind of storage used here
// and checks that the source kept its values.
TEST(MaterialTest, CloneIsIndependent) {
    auto m = Material::Create("Standard");
    m->name = "trail";
    m->SetFloat("_Glossiness", 0.5f);
    m->SetColor("_EmissionColor", Color::green());
    m->SetTexture("_DetailTex", Texture("detail"));
    auto copy = m->Clone();
    EXPECT_EQ(copy->name, "trail (Instance)");
    // Cloning a clone must not stack a second suffix.
    EXPECT_EQ(copy->Clone()->name, "trail (Instance)");
    EXPECT_EQ(copy->GetFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(copy->GetTexture("_DetailTex"), m->GetTexture("_DetailTex"));

    copy->color = Color::red();
    copy->SetFloat("_Glossiness", 0.9f);
    copy->SetColor("_EmissionColor", Color::black());
    // Both materials point to the same texture at this stage. Clearing the copy's entry replaces
    // its own pointer only, so the source still has the texture.
    copy->SetTexture("_DetailTex", nullptr);
    EXPECT_EQ(m->color, Color::white());
    EXPECT_EQ(m->GetFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color::green());
    EXPECT_NE(m->GetTexture("_DetailTex"), nullptr);
}

class RendererMaterialTest : public EngineFixture {};

// Follows the slot of one renderer through reading and assigning while a second renderer keeps the
// shared material. Reading material() puts a clone in the slot, which is why sharedMaterial()
// returns that clone afterwards.
TEST_F(RendererMaterialTest, MaterialMakesOneInstancePerRendererAndLeavesTheSharedOneAlone) {
    auto shared = Material::Create("Standard");
    shared->name = "ocean";
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->materials = {shared};
    b->materials = {shared};

    std::shared_ptr<Material> instance = a->material();
    ASSERT_NE(instance, shared);
    EXPECT_EQ(instance->name, "ocean (Instance)");
    EXPECT_EQ(a->material(), instance);  // once per renderer, not per call
    EXPECT_EQ(a->sharedMaterial(), instance);
    instance->color = Color::red();
    EXPECT_EQ(shared->color, Color::white());
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(b->sharedMaterial()->color, Color::white());

    // A material assigned afterwards is shared again until material() is read.
    auto other = Material::Create("Unlit/Color");
    a->set_sharedMaterial(other);
    EXPECT_EQ(a->sharedMaterial(), other);
    EXPECT_NE(a->material(), other);
    // The clone took the "(Instance)" suffix; the material it was made from keeps its empty name.
    EXPECT_EQ(other->name, "");
    // Assigning through set_material also counts as sharing: the slot holds exactly this pointer
    // until the next material() call clones it.
    a->set_material(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_NE(a->material(), shared);
}

// materialInstances() clones each slot once and returns the same pointers on a second call.
// material() is the instance in slot 0, not a further clone.
TEST_F(RendererMaterialTest, EveryMaterialSlotCanBeInstanced) {
    // The highlight overlay: one mesh, a northern and a southern material.
    auto north = Material::Create(), south = Material::Create();
    auto* r = GameObject::Create("highlight")->AddComponent<MeshRenderer>();
    r->materials = {north, south};
    auto instances = r->materialInstances();
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_NE(instances[0], north);
    EXPECT_NE(instances[1], south);
    EXPECT_EQ(r->materialInstances(), instances);
    EXPECT_EQ(r->material(), instances[0]);

    // A renderer with no material gets a default one to change.
    auto* bare = GameObject::Create("bare")->AddComponent<SpriteRenderer>();
    ASSERT_NE(bare->material(), nullptr);
    EXPECT_EQ(bare->material()->shader, "Standard");
}

// Supplies the assets that the documents below refer to by name. The material's own name equals
// its lookup key, so the name that Write produces can be looked up again.
class MaterialCodecTest : public EngineFixture {
protected:
    StubDocumentContext ctx;
    void SetUp() override {
        // The base fixture's setup is hidden by this override, so it has to be called explicitly.
        EngineFixture::SetUp();
        auto named = Material::Create("Unlit/Texture");
        named->name = "materials/ocean";
        ctx.assets["materials/ocean"] = named;
        ctx.assets["tex/arrow"] = Texture("tex/arrow");
        ctx.assets["tex/glow"] = Texture("tex/glow");
    }
};

// Reads both forms into the same variable and then writes them back. A name yields the very asset
// held by the context, not a copy.
TEST_F(MaterialCodecTest, ReadsAnAssetNameOrAnInlineMaterial) {
    std::shared_ptr<Material> m;
    ASSERT_TRUE(FieldCodec<std::shared_ptr<Material>>::Read("materials/ocean", m, ctx)) << ctx.AllFailures();
    EXPECT_EQ(m, ctx.assets["materials/ocean"]);

    auto inline_ = nlohmann::json::parse(R"({
        "shader": "Unlit/Color", "color": [1, 0, 0, 0.5], "mainTexture": "tex/arrow", "renderQueue": 3100,
        "floats": { "_FillAmount": 0.25 }, "colors": { "_EmissionColor": "#00FF00" },
        "textures": { "_GlowTex": "tex/glow" } })");
    // `m` still points to the ocean asset here. Read builds a new material and replaces the
    // pointer, so the named asset is not edited.
    ASSERT_TRUE(FieldCodec<std::shared_ptr<Material>>::Read(inline_, m, ctx)) << ctx.AllFailures();
    EXPECT_EQ(m->shader, "Unlit/Color");
    EXPECT_EQ(m->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(m->mainTexture, ctx.assets["tex/arrow"]);
    EXPECT_EQ(m->renderQueue, 3100);
    EXPECT_EQ(m->GetFloat("_FillAmount"), 0.25f);
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color::green());
    EXPECT_EQ(m->GetTexture("_GlowTex"), ctx.assets["tex/glow"]);

    // Written back: the inline one as an object that reads the same, the named one by name.
    nlohmann::json written = FieldCodec<std::shared_ptr<Material>>::Write(m);
    std::shared_ptr<Material> again;
    ASSERT_TRUE(FieldCodec<std::shared_ptr<Material>>::Read(written, again, ctx)) << written.dump();
    EXPECT_EQ(again->color, m->color);
    EXPECT_EQ(again->GetFloat("_FillAmount"), 0.25f);
    EXPECT_EQ(again->renderQueue, 3100);
    auto named = std::dynamic_pointer_cast<Material>(ctx.assets["materials/ocean"]);
    EXPECT_EQ(FieldCodec<std::shared_ptr<Material>>::Write(named), "materials/ocean");
    EXPECT_TRUE(ctx.failures.empty()) << ctx.AllFailures();
}

// Each case pairs bad input with text that the first failure must contain. They cover a missing
// material, an unknown key, a missing texture, a wrong value inside a map, an array where a map
// belongs, and a value of no accepted kind.
TEST_F(MaterialCodecTest, BadMaterialsAreLoadErrorsThatSayWhatIsWrong) {
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"("materials/missing")", "materials/missing"},
        {R"({ "shader": "Standard", "colour": [1, 1, 1] })", "colour"},
        {R"({ "mainTexture": "tex/missing" })", "tex/missing"},
        {R"({ "floats": { "_FillAmount": "full" } })", "a number"},
        {R"({ "colors": [1, 0, 0] })", "colours"},
        {R"(42)", "material"},
    };
    for (const auto& c : cases) {
        // A new context per case makes failures[0] belong to that case alone, while the copied
        // assets keep the valid names resolvable.
        StubDocumentContext fresh;
        fresh.assets = ctx.assets;
        std::shared_ptr<Material> m;
        EXPECT_FALSE(FieldCodec<std::shared_ptr<Material>>::Read(nlohmann::json::parse(c.json), m, fresh))
            << c.json;
        ASSERT_FALSE(fresh.failures.empty()) << c.json;
        EXPECT_NE(fresh.failures[0].find(c.mentions), std::string::npos) << fresh.failures[0];
        // Even when reading fails partway through an object, the half-built material must not
        // reach the caller.
        EXPECT_EQ(m, nullptr) << c.json;
    }
}

// Goes through the registered fields by name, "material" for a single one and "materials" for a
// list, instead of calling the codec directly. The list mixes an asset name with an inline object.
TEST_F(MaterialCodecTest, RendererSettingsUseTheMaterialCodec) {
    auto* r = GameObject::Create("arrow")->AddComponent<SpriteRenderer>();
    ASSERT_TRUE(ReadSetting(
        *r, "material",
        nlohmann::json::parse(R"({ "shader": "Sprites/Default", "floats": { "_FillAmount": 1 } })"), ctx))
        << ctx.AllFailures();
    ASSERT_NE(r->sharedMaterial(), nullptr);
    EXPECT_EQ(r->sharedMaterial()->GetFloat("_FillAmount"), 1.0f);

    auto* m = GameObject::Create("overlay")->AddComponent<MeshRenderer>();
    ASSERT_TRUE(ReadSetting(*m, "materials",
                            nlohmann::json::parse(R"(["materials/ocean", { "color": "#FF000080" }])"), ctx))
        << ctx.AllFailures();
    ASSERT_EQ(m->materials.size(), 2u);
    EXPECT_EQ(m->materials[0], ctx.assets["materials/ocean"]);
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502. The comparison allows for
    // rounding.
    EXPECT_NEAR(m->materials[1]->color.a, 128 / 255.0f, 1e-6f);
}

// Builds a whole scene, so materials are read as part of a component list beside a mesh and a
// collider. The named material must still be the shared asset, and the inline one must carry its
// own shader, texture and float.
TEST_F(MaterialCodecTest, SceneDocumentsBuildInlineAndNamedMaterials) {
    const char* document = R"({ "scene": "Markers", "objects": [
        { "name": "marker", "layer": 8,
          "components": [
            { "type": "MeshFilter", "primitive": "Quad" },
            { "type": "MeshRenderer", "materials": [
                "materials/ocean",
                { "shader": "Unlit/Transparent", "mainTexture": "tex/arrow", "floats": { "_FillAmount": 0.5 } } ] },
            { "type": "BoxCollider", "isTrigger": true, "size": [1, 1, 0.1] } ] } ] })";
    // Adapts the stub to the loader's lookup signature, so the scene resolves names against the
    // same assets as the codec tests. It captures the fixture, whose `ctx` must outlive the calls.
    AssetLookup lookup = [this](const std::string& name, AssetKind kind) {
        return ctx.LoadAsset(name, kind);
    };
    std::string error;
    ASSERT_TRUE(BuildSceneFromDocument(document, "scenes/Markers.json", *SceneManager::GetActiveScenePtr(),
                                       error, lookup))
        << error;
    GameObject* marker = GameObject::Find("marker");
    ASSERT_NE(marker, nullptr);
    auto* r = marker->GetComponent<MeshRenderer>();
    ASSERT_EQ(r->materials.size(), 2u);
    EXPECT_EQ(r->materials[0], ctx.assets["materials/ocean"]);
    EXPECT_EQ(r->materials[1]->shader, "Unlit/Transparent");
    EXPECT_EQ(r->materials[1]->mainTexture, ctx.assets["tex/arrow"]);
    EXPECT_EQ(r->materials[1]->GetFloat("_FillAmount"), 0.5f);
    EXPECT_EQ(marker->GetComponent<MeshFilter>()->mesh->name, "Quad");
    EXPECT_TRUE(marker->GetComponent<BoxCollider>()->isTrigger);

    // A misspelt key inside an inline material fails the document and says where.
    const char* typo = R"({ "scene": "Bad", "objects": [ { "name": "m", "components": [
        { "type": "MeshRenderer", "material": { "shader": "Standard", "flaots": {} } } ] } ] })";
    EXPECT_FALSE(
        BuildSceneFromDocument(typo, "scenes/Bad.json", *SceneManager::GetActiveScenePtr(), error, lookup));
    EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("flaots"), std::string::npos) << error;
    // The failed document must leave no object behind in the active scene.
    EXPECT_EQ(GameObject::Find("m"), nullptr);
}
