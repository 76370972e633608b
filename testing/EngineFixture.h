#pragma once
// A fresh engine per test: temporary data folder, manual clock stepped at 1/60 s, and helpers to
// drive frames, taps, touches and keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Vector.h"
#include "platform/input/KeyCode.h"

class GameObject;

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    void StepFrames(int n = 1);
    void StepSeconds(double seconds);
    // Steps frames (1/60 s of game time each), letting real time pass for the network thread,
    // until `condition` holds; false once `seconds` of real time have gone by.
    bool RunUntil(const std::function<bool()>& condition, double seconds = 10);
    // A fresh engine on the same data folder, as the next run of the app (engine may be null).
    void RestartEngine();
    // Loads a built-in scene at once; fails the test when it cannot.
    void LoadScene(const std::string& name);

    // An object by slash path from a scene root, or by bare name (first active match).
    GameObject* Find(const std::string& pathOrName);
    // Taps the object's centre through the UI event system (press, release, a frame each); the
    // test fails when there is no such active object or another UI object covers it.
    void Click(const std::string& pathOrName);
    void Click(GameObject* target);
    // Finger 0 from one screen point to another over `seconds`.
    void Drag(Vector2 from, Vector2 to, float seconds = 0.2f);
    // Raw fingers, applied on the next frame.
    void TouchDown(int finger, Vector2 at);
    void TouchMove(int finger, Vector2 at);
    void TouchUp(int finger, Vector2 at);
    // A key press and release (a frame each); Escape is the device back key.
    void PressKey(KeyCode key);

    // Screen size of the engine (set before SetUp by a test that needs another).
    int screenWidth = 1280;
    int screenHeight = 720;

    std::unique_ptr<Engine> engine;
    ManualClock* clock = nullptr;
    std::string dataDir;
};

// A temporary folder removed with the object.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
};
