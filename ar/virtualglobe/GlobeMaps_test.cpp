// The built-in globe model and its day and night maps from the built-in resources.
#include "ar/virtualglobe/GlobeMaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Debuger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/physics/SphereCollider.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"

namespace {

class GlobeModelTest : public EngineFixture {};

// Pins down the prefab that other code relies on: the path to the surface, its collider, its mesh
// and its two material slots.
TEST_F(GlobeModelTest, TheModelIsATexturedSphereOfRadiusHalfUnderEarth002) {
    GameObject* model = Instantiate(Resources::Load<TemplateAsset>("Prefabs/GlobeModel"));
    ASSERT_NE(model, nullptr);
    Transform* surface = model->transform()->Find("Earth002/polySurface4");
    ASSERT_NE(surface, nullptr);
    auto* collider = surface->GetComponent<SphereCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->radius, 0.5f);
    auto mesh = surface->GetComponent<MeshFilter>()->mesh;
    ASSERT_NE(mesh, nullptr);
    // 97 columns by 49 rows; the extra column repeats the first, so the texture can run from u 0
    // to 1.
    ASSERT_EQ(mesh->vertexCount(), 97 * 49) << "96 segments around, with a seam column";
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        EXPECT_NEAR(mesh->vertices[i].magnitude(), 0.5f, 1e-5f);
        // Doubling a vertex at radius 0.5 gives a unit vector, so a product of 1 means the normal
        // points straight outwards.
        EXPECT_NEAR(Vector3::Dot(mesh->normals[i], mesh->vertices[i] * 2.0f), 1, 1e-4f);
    }
    // The seam: the first and last column of a row are one point with u 0 and 1.
    EXPECT_NEAR(Vector3::Distance(mesh->vertices[97 * 24], mesh->vertices[97 * 24 + 96]), 0, 1e-5f);
    EXPECT_EQ(mesh->uv[97 * 24].x, 0);
    EXPECT_EQ(mesh->uv[97 * 24 + 96].x, 1);

    auto* renderer = surface->GetComponent<MeshRenderer>();
    ASSERT_EQ(renderer->materials.size(), 2u);
    auto materials = renderer->materialInstances();
    GlobeMaps::LoadMapImage(materials);
    ASSERT_NE(materials[1]->mainTexture, nullptr) << "is xplanet-images installed?";
    ASSERT_NE(materials[0]->mainTexture, nullptr);
    EXPECT_EQ(materials[1]->mainTexture->name, "texture/maps");
    EXPECT_EQ(materials[0]->mainTexture->name, "texture/mapn");
    EXPECT_EQ(materials[1]->mainTexture->width, 2048);
    EXPECT_EQ(materials[1]->mainTexture->height, 1024);
}

class GlobeMapsMissingTest : public ResourceFolderFixture {};

// Starts without the map files, then writes one and loads again.
TEST_F(GlobeMapsMissingTest, AMissingMapIsLoggedOnceAndTheMaterialKeepsItsColour) {
    Debuger::set_EnableLog(true);
    std::vector<std::string> lines;
    engine->Log().Subscribe([&](const std::string& m, const std::string&, LogType) { lines.push_back(m); });
    std::vector<std::shared_ptr<Material>> materials{Material::Create(), Material::Create()};
    materials[0]->color = Color(0.1f, 0.2f, 0.3f, 1);
    // Two passes over two materials ask four times, yet each name may be logged only once.
    for (int i = 0; i < 2; ++i) GlobeMaps::LoadMapImage(materials);
    EXPECT_EQ(materials[0]->mainTexture, nullptr);
    EXPECT_EQ(materials[1]->mainTexture, nullptr);
    EXPECT_EQ(materials[0]->color, Color(0.1f, 0.2f, 0.3f, 1));
    ASSERT_EQ(lines.size(), 2u) << "one line per missing map, however often it is asked for";
    // The day map comes first because LoadMapImage fills material 1 before material 0.
    EXPECT_NE(lines[0].find("texture/maps"), std::string::npos);
    EXPECT_NE(lines[1].find("texture/mapn"), std::string::npos);

    // A single material takes the day map.
    std::vector<std::shared_ptr<Material>> one{Material::Create()};
    Write("texture/maps.png", SolidPng(4, 2));
    // The day map was reported missing above and still loads now: the record of missing names
    // silences the log but does not block another lookup.
    GlobeMaps::LoadMapImage(one);
    ASSERT_NE(one[0]->mainTexture, nullptr);
    // A width of 4 identifies the picture written just above.
    EXPECT_EQ(one[0]->mainTexture->width, 4);
}

}  // namespace
