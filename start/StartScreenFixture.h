#pragma once
// Test support for the start, help and about screens (tests only): the built-in documents, with
// the content server and the version service pointed at a loopback port where nothing listens, so
// the module downloader and the first-launch check that "Start" carries fail at once instead of
// reaching out.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/SMTransition.h"
#include "app/ServiceSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "testing/EngineFixture.h"

class StartScreenFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::ofstream(dataDir + "/globe.conf") << "content-url = http://127.0.0.1:1/QKAR\n"
                                                  "version-url = http://127.0.0.1:1\n";
        ServiceSettings::Current().Reload();
    }

    // A tap, then time for the button's press animation before its handler runs.
    void Tap(const std::string& path) {
        Click(path);
        StepSeconds(0.5);
    }

    bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }

    static SMTransition* Transition() { return FindObjectOfType<SMTransition>(true); }

    // Steps until the running transition is gone (false when there is none or it outlives 10 s).
    bool RunTransition() {
        Ref<SMTransition> transition = Transition();
        if (!transition) return false;
        for (int i = 0; i < 600 && transition; ++i) StepFrames(1);
        StepFrames(1);
        return !transition;
    }
};
