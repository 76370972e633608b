#pragma once
// A small scene for touch tests on a 1280x720 screen: the main camera 10 units in front of the
// origin looking at it, a model holder at the origin with a ball (radius 1) under it, and the orbit
// camera "FollowerCamera" with a TouchHandler (or a derived one) whose tragetObject is the holder.
// A tap at the screen centre hits the ball; the ball covers about 60 pixels around it.
#include "kit/touch/TouchHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/physics/SphereCollider.h"
#include "platform/core/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

// Counts what the base touch loop asks of a derived handler.
class RecordingTouchHandler : public TouchHandler {
public:
    int shows = 0;
    void ShowTarget(Callback func) override {
        ++shows;
        TouchHandler::ShowTarget(func);
    }
};

class TouchSceneFixture : public EngineFixture {
protected:
    static constexpr float kCentreX = 640, kCentreY = 360;

    Camera* mainCamera = nullptr;
    GameObject* holder = nullptr;
    GameObject* ball = nullptr;
    GameObject* follower = nullptr;
    RecordingTouchHandler* handler = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* main = GameObject::Create("Main Camera");
        main->tag = "MainCamera";
        main->transform()->set_position({0, 0, -10});
        mainCamera = main->AddComponent<Camera>();
        holder = GameObject::Create("Holder");
        ball = GameObject::Create("Ball");
        ball->transform()->SetParent(holder->transform(), false);
        ball->AddComponent<SphereCollider>()->radius = 1;
        follower = GameObject::Create("FollowerCamera");
        follower->transform()->set_position({0, 0, -30});
        follower->AddComponent<Camera>();
        handler = follower->AddComponent<RecordingTouchHandler>();
        handler->tragetObject = holder->transform();
        StepFrames(1);
    }

    // A UI image of `size` pixels over the screen centre, on a canvas of its own.
    GameObject* AddUiOverCentre(Vector2 size) {
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("Panel", nullptr, true);
        go->transform()->SetParent(canvas->transform(), false);
        static_cast<RectTransform*>(go->transform())->sizeDelta = size;
        go->AddComponent<Image>();
        return go;
    }
};
