#include "headless/HeadlessApp.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "headless/ScenarioRunner.h"
#include "platform/core/SceneManager.h"
#include "platform/core/WholeFile.h"
#include "platform/runtime/Runtime.h"

bool ParseWholeNumber(const std::string& s, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ParseWholeNumber(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number, got '" + v + "'";
                return false;
            }
        } else if (a == "--screen") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            if (x == std::string::npos || !ParseWholeNumber(v.substr(0, x), o.width) ||
                !ParseWholeNumber(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0) {
                error = "--screen needs WIDTHxHEIGHT, got '" + v + "'";
                return false;
            }
        } else if (a == "--verbose") {
            o.verbose = true;
        }
    }
    return true;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::ostream& err) {
    text.clear();
    if (path.empty()) return true;
    std::string error;
    if (ReadWholeFile(path, text, error)) return true;
    err << "globe: cannot read the script " << path << "\n";
    return false;
}

int RunHeadless(const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
    std::string scriptText;
    if (!ReadScriptFile(o.script, scriptText, err)) return 2;

    RuntimeOptions ro;
    ro.config.dataPath = o.dataDir.empty() ? DefaultDataPath() : o.dataDir;
    ro.config.resourcesPath = DefaultResourcesPath();
    ro.config.screenWidth = o.width;
    ro.config.screenHeight = o.height;
    auto clock = std::make_unique<ManualClock>();
    ManualClock* manual = clock.get();
    ro.clock = std::move(clock);
    auto engine = StartEngine(std::move(ro));
    engine->Log().echo = o.verbose;

    auto step = [&] {
        manual->Advance(1.0 / 60.0);
        engine->Frame();
    };

    ScenarioRunner runner(*engine, step, out);
    AddCoreVerbs(runner);
    std::string error;
    if (!o.script.empty() && !runner.Load(scriptText, o.script, error)) {
        err << "globe: " << error << "\n";
        return 2;
    }

    if (!SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single, &error)) {
        err << "globe: cannot open the start scene: " << error << "\n";
        return 1;
    }

    if (!o.script.empty()) {
        if (!runner.Run(error)) {
            err << "globe: " << error << "\n";
            return 1;
        }
        if (o.frames > 0) runner.Frames(o.frames);
        out << "globe: scenario " << o.script << " passed\n";
        return 0;
    }
    if (o.frames >= 0) {
        runner.Frames(o.frames);
        out << "globe: ran " << engine->TimeData().frameCount << " frames, active scene "
            << SceneManager::GetActiveSceneName() << "\n";
        return 0;
    }
    // No script and no frame count: run until the app quits, paced like a real frame loop.
    while (!engine->QuitRequested()) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 0;
}
