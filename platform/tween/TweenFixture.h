#pragma once
// Test fixture for the tween library: a fresh engine with the tween step installed.
#include "platform/tween/Tweens.h"
#include "testing/EngineFixture.h"

class TweenFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        InstallTweens(*engine);
    }
};
