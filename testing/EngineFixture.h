#pragma once
// A fresh engine per test: temporary data folder, manual clock stepped at 1/60 s, and helpers to
// drive frames, taps, touches and keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    void StepFrames(int n = 1);
    void StepSeconds(double seconds);
    // Loads a built-in scene at once; fails the test when it cannot.
    void LoadScene(const std::string& name);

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
