#pragma once
// Test helpers: an engine with input and UI events installed, and quick ways to build a canvas,
// rectangles and pointer gestures. For UI tests.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "testing/EngineFixture.h"

class UIFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        InstallInput(*engine);
        InstallUIEvents(*engine);
    }

    // A root canvas covering the 1280x720 screen: canvas point (0, 0) is the screen centre.
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        return canvas;
    }

    // A rectangle centred `at` (canvas units from the parent's centre).
    GameObject* MakeRect(const std::string& name, Transform* parent, Vector2 at, Vector2 size) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        go->transform()->SetParent(parent, false);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return go;
    }
    // The same with an Image on it.
    GameObject* MakeImage(const std::string& name, Transform* parent, Vector2 at, Vector2 size) {
        GameObject* go = MakeRect(name, parent, at, size);
        go->AddComponent<Image>();
        return go;
    }

    // Screen point of canvas point `p` on the default 1280x720 screen.
    static Vector2 Screen(Vector2 p) { return {640 + p.x, 360 + p.y}; }

    InputDevice& input() { return InputDevice::Get(); }

    void Tap(Vector2 screen, int finger = 0) {
        input().TouchDown(finger, screen);
        StepFrames(1);
        input().TouchUp(finger, screen);
        StepFrames(2);
    }

    // Down at `from`, moves in `steps` frames to `to`, up there.
    void Swipe(Vector2 from, Vector2 to, int steps = 5, int finger = 0) {
        input().TouchDown(finger, from);
        StepFrames(1);
        for (int i = 1; i <= steps; ++i) {
            input().TouchMove(finger, Vector2::Lerp(from, to, static_cast<float>(i) / steps));
            StepFrames(1);
        }
        input().TouchUp(finger, to);
        StepFrames(2);
    }
};

// Writes every pointer event it receives as "event:objectName" into a shared log.
class EventRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IPointerEnterHandler,
                      public IPointerExitHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }

private:
    void Add(const char* what) {
        if (log) log->push_back(std::string(what) + ":" + gameObject()->name);
    }
};
