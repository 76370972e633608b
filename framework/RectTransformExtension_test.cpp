#include "framework/RectTransformExtension.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/render/Camera.h"
#include "testing/EngineFixture.h"

class RectTransformExtensionTest : public EngineFixture {
protected:
    // A 100 x 100 rectangle whose bottom-left corner is at (x, y) in world units.
    RectTransform* MakeRect(float x, float y) {
        GameObject* go = GameObject::Create("Panel", nullptr, true);
        auto* rect = static_cast<RectTransform*>(go->transform());
        rect->sizeDelta = {100, 100};
        rect->set_position({x + 50, y + 50, 0});
        return rect;
    }

    // Looks down +Z so that world units map one to one onto the 1280 x 720 screen pixels.
    Camera* MakePixelCamera() {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->set_position({640, 360, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 360;
        return cam;
    }

    bool Logged(const std::string& part) const {
        for (auto& line : engine->Log().recent)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(RectTransformExtensionTest, CountsCornersInsideTheScreen) {
    Camera* cam = MakePixelCamera();
    struct Row {
        float x, y;
        int corners;
    } rows[] = {
        {10, 10, 4},     // well inside
        {-50, 10, 2},    // left half off screen
        {-50, -50, 1},   // only the top-right corner in
        {1250, 690, 1},  // only the bottom-left corner in
        {2000, 10, 0},   // off to the right
        {1180, 10, 2},   // right edge at 1280: the screen's far edge is outside
    };
    for (const Row& r : rows) {
        RectTransform* rect = MakeRect(r.x, r.y);
        EXPECT_EQ(RectTransformExtension::CountCornersVisibleFrom(rect, cam), r.corners) << r.x << "," << r.y;
        EXPECT_EQ(RectTransformExtension::IsVisibleFrom(rect, cam), r.corners > 0) << r.x << "," << r.y;
        EXPECT_EQ(RectTransformExtension::IsFullyVisibleFrom(rect, cam), r.corners == 4) << r.x << "," << r.y;
        Object::DestroyImmediate(rect->gameObject());
    }
}

TEST_F(RectTransformExtensionTest, InactiveRectangleIsNotVisible) {
    Camera* cam = MakePixelCamera();
    RectTransform* rect = MakeRect(10, 10);
    rect->gameObject()->SetActive(false);
    EXPECT_FALSE(RectTransformExtension::IsVisibleFrom(rect, cam));
    EXPECT_EQ(RectTransformExtension::CountCornersVisibleFrom(rect, cam), 4);
}

TEST_F(RectTransformExtensionTest, WithoutACameraWorldCornersAreScreenPointsAndLogged) {
    RectTransform* rect = MakeRect(-50, 10);
    EXPECT_EQ(RectTransformExtension::CountCornersVisibleFrom(rect, nullptr), 2);
    EXPECT_TRUE(Logged("Panel :: (-50.00, 10.00, 0.00)"));
    EXPECT_TRUE(Logged("Panel :: (50.00, 110.00, 0.00)"));
}
