/*
 * Lets the fixture's clock run and checks the component's turn in both directions, then looks up
 * its direction field by name in the registry.
 */
#include "framework/SoloRotation.h"

#include <gtest/gtest.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "testing/EngineFixture.h"

class SoloRotationTest : public EngineFixture {};

// Turning about its own up axis: a tilted object keeps its tilt and spins around it.
TEST_F(SoloRotationTest, TurnsTenDegreesPerSecondAboutItsOwnUpAxis) {
    for (bool left : {true, false}) {
        GameObject* go = GameObject::Create("Planet");
        Quaternion tilt = Quaternion::Euler(30, 0, 0);
        go->transform()->set_localRotation(tilt);
        auto* spin = go->AddComponent<SoloRotation>();
        EXPECT_TRUE(spin->LeftRotation);
        spin->LeftRotation = left;
        StepFrames(1);  // Start; the first Update already turns
        // Taken after the first frame so that only the 1.5 seconds below are measured.
        Quaternion before = go->transform()->localRotation();
        StepSeconds(1.5);
        // 1.5 s at 10 degrees per second is 15; multiplying on the right turns about the object's
        // own tilted axis.
        Quaternion expected = before * Quaternion::AngleAxis(left ? 15.0f : -15.0f, Vector3::up());
        EXPECT_LT(Quaternion::Angle(go->transform()->localRotation(), expected), 0.05f) << "left=" << left;
        Object::DestroyImmediate(go);
    }
}

TEST_F(SoloRotationTest, DocumentsCanSetTheDirection) {
    const ComponentTypeInfo* info = ComponentRegistry::Get().Find("SoloRotation");
    ASSERT_NE(info, nullptr);
    // The name must match the registered string exactly.
    EXPECT_NE(info->FindField("LeftRotation"), nullptr);
}
