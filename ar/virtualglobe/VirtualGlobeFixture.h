#pragma once
// Test support for the virtual globe and the camera components: empty scenes of any name (the
// components read the active scene's name), and a UI panel that covers the middle of the screen.
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

// Within `eps` on each axis; the failure message shows both points.
inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

class VirtualGlobeFixture : public EngineFixture {
protected:
    class EmptyScenes : public SceneSource {
    public:
        bool Has(const std::string&) const override { return true; }
        bool Build(const std::string&, Scene&, std::string&) override { return true; }
    };

    void SetUp() override {
        EngineFixture::SetUp();
        SceneManager::AddSceneSource(std::make_shared<EmptyScenes>());
    }

    void OpenScene(const std::string& name) {
        ASSERT_TRUE(SceneManager::LoadSceneImmediate(name, LoadSceneMode::Single));
    }

    // A 200 x 200 image in the middle of the screen, over which touches count as UI touches.
    GameObject* AddUiPanel() {
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* panel = GameObject::Create("Panel", nullptr, true);
        panel->transform()->SetParent(canvas->transform(), false);
        static_cast<RectTransform*>(panel->transform())->sizeDelta = {200, 200};
        panel->AddComponent<Image>();
        return panel;
    }

    // Finger 0 down at `from`, moved by `step` in each of `frames` frames, then lifted.
    void DragBy(Vector2 from, Vector2 step, int frames) {
        Drag(from, from + step * static_cast<float>(frames), static_cast<float>(frames) / 60.0f);
    }

    Vector2 Centre() const { return {screenWidth / 2.0f, screenHeight / 2.0f}; }
    // A point well away from the middle panel.
    Vector2 Aside() const { return {screenWidth * 0.15f, screenHeight * 0.5f}; }
};
