/*
 * Checks layer names, masks, their document form and the tag list against a running engine. The
 * fixture supplies that engine, and because names and tags live in it, two tests call TearDown and
 * SetUp by hand to show that additions vanish with it. Document reads go through a stub context
 * that collects failure messages for inspection.
 */
#include "platform/core/physics/LayerMask.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/physics/Physics.h"
#include "platform/core/physics/Tags.h"
#include "platform/core/render/testing/StubDocumentContext.h"
#include "testing/EngineFixture.h"

class LayerMaskTest : public EngineFixture {};

TEST_F(LayerMaskTest, BuiltInLayersAndTheirMasks) {
    struct Case {
        int layer;
        const char* name;
    } builtIns[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    for (const auto& c : builtIns) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        EXPECT_EQ(LayerMask::GetMask({c.name}), 1 << c.layer) << c.name;
    }
    // Covers the gap at 3, the unnamed built-in slots 6 and 7, and both ends of the user range.
    for (int unnamed : {3, 6, 7, 8, 31}) EXPECT_EQ(LayerMask::LayerToName(unnamed), "") << unnamed;
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers are not found by an empty name
    // The unknown name adds no bit, leaving 32 + 16 = 48.
    EXPECT_EQ(LayerMask::GetMask({"UI", "Nope", "Water"}), (1 << 5) | (1 << 4));
    // The default ray mask is everything but "Ignore Raycast".
    EXPECT_EQ(Physics::DefaultRaycastLayers, ~LayerMask::GetMask({"Ignore Raycast"}));
}

TEST_F(LayerMaskTest, ProjectLayersAreNamedPerEngine) {
    EXPECT_TRUE(LayerMask::SetLayerName(8, "POI"));
    EXPECT_TRUE(LayerMask::SetLayerName(31, "Last"));
    EXPECT_EQ(LayerMask::NameToLayer("POI"), 8);
    // Layer 31 is the sign bit, so the expected value is built unsigned and then cast.
    EXPECT_EQ(LayerMask::GetMask({"POI", "Last"}), static_cast<int>((1u << 8) | (1u << 31)));
    EXPECT_TRUE(LayerMask::Contains(LayerMask::GetMask({"Last"}), 31));

    // Built-in and out-of-range layers cannot be renamed.
    for (int refused : {0, 2, 5, 7, 32, -1}) EXPECT_FALSE(LayerMask::SetLayerName(refused, "X")) << refused;
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");

    // A fresh engine starts from the built-ins again.
    TearDown();
    // Must follow the manual TearDown, since the framework tears the fixture down once more when
    // the test ends.
    SetUp();
    EXPECT_EQ(LayerMask::NameToLayer("POI"), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "");
}

TEST_F(LayerMaskTest, DocumentsWriteMasksAsNumbersOrLayerNames) {
    LayerMask::SetLayerName(9, "POI");
    StubDocumentContext ctx;
    int mask = 0;
    // As bits, -255 has layer 0 and layers 8..31 set and 1..7 clear, so a negative number is a
    // valid mask.
    EXPECT_TRUE(ReadLayerMaskSetting(-255, mask, ctx));
    EXPECT_EQ(mask, -255);
    EXPECT_TRUE(ReadLayerMaskSetting(nlohmann::json::array({"Default", "POI"}), mask, ctx));
    // Bits 0 and 9 make 1 + 512 = 513.
    EXPECT_EQ(mask, 1 | (1 << 9));
    EXPECT_TRUE(ctx.failures.empty()) << ctx.AllFailures();

    EXPECT_FALSE(ReadLayerMaskSetting(nlohmann::json::array({"Default", "Typo"}), mask, ctx));
    // The context is shared with the successful reads above, so a count of one shows that they
    // reported nothing.
    ASSERT_EQ(ctx.failures.size(), 1u);
    EXPECT_NE(ctx.failures[0].find("Typo"), std::string::npos) << ctx.failures[0];
    // A bare string is refused even though it names a layer; names must come in a list.
    EXPECT_FALSE(ReadLayerMaskSetting("UI", mask, ctx));
}

TEST_F(LayerMaskTest, TagsHaveBuiltInsAndProjectAdditions) {
    for (const char* t :
         {"Untagged", "MainCamera", "Player", "Respawn", "Finish", "EditorOnly", "GameController"})
        EXPECT_TRUE(Tags::Exists(t)) << t;
    EXPECT_FALSE(Tags::Exists("seaanimals"));
    EXPECT_TRUE(Tags::Add("seaanimals"));
    EXPECT_TRUE(Tags::Exists("seaanimals"));
    // A repeated tag and an empty one both return false, and the count below confirms that the
    // repeat left a single entry.
    EXPECT_FALSE(Tags::Add("seaanimals"));
    EXPECT_FALSE(Tags::Add(""));
    std::vector<std::string> all = Tags::All();
    EXPECT_EQ(std::count(all.begin(), all.end(), "seaanimals"), 1);

    TearDown();
    SetUp();
    EXPECT_FALSE(Tags::Exists("seaanimals"));
}
