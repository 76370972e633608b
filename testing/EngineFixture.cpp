/*
 * Gives each test its own engine over a throwaway data folder and moves game time by hand. SetUp
 * creates the folder before starting the engine, and TearDown destroys them in the reverse order.
 * Taps, drags and key presses receive a callback that steps one frame, so they share the manual
 * clock with StepFrames; the raw touch calls step nothing themselves.
 */
#include "testing/EngineFixture.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDevice.h"
#include "platform/runtime/Runtime.h"
#include "platform/scenario/Gestures.h"
#include "platform/scenario/ObjectPath.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "globe-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    path = made ? made : tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    fs::remove_all(path, ec);
}

static TempDir* g_dir = nullptr;

void EngineFixture::SetUp() {
    g_dir = new TempDir();
    dataDir = g_dir->path + "/data";
    RestartEngine();
}

void EngineFixture::RestartEngine() {
    // The old engine is destroyed first, so two engines never share the data folder at once.
    engine.reset();
    RuntimeOptions opts;
    opts.config.dataPath = dataDir;
    opts.config.resourcesPath = DefaultResourcesPath();
    opts.config.screenWidth = screenWidth;
    opts.config.screenHeight = screenHeight;
    auto c = std::make_unique<ManualClock>();
    // The raw pointer is taken before the move gives up ownership; each restart replaces it.
    clock = c.get();
    opts.clock = std::move(c);
    engine = StartEngine(std::move(opts));
}

void EngineFixture::TearDown() {
    engine.reset();
    delete g_dir;
    g_dir = nullptr;
}

void EngineFixture::StepFrames(int n) {
    for (int i = 0; i < n; ++i) {
        clock->Advance(kFrame);
        engine->Frame();
    }
}

void EngineFixture::StepSeconds(double seconds) {
    // Rounds partial frames up: 0.11 s is 6.6 frames, so 7 run. The small subtraction keeps
    // rounding noise just above a whole count from adding a frame.
    StepFrames(static_cast<int>(std::ceil(seconds / kFrame - 1e-9)));
}

void EngineFixture::LoadScene(const std::string& name) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneImmediate(name, LoadSceneMode::Single, &error)) << error;
}

GameObject* EngineFixture::Find(const std::string& pathOrName) {
    return FindScenarioObject(pathOrName, false);
}

void EngineFixture::Click(const std::string& pathOrName) {
    GameObject* go = FindScenarioObject(pathOrName, true);
    ASSERT_NE(go, nullptr) << "no active object '" << pathOrName << "'";
    Click(go);
}

void EngineFixture::Click(GameObject* target) {
    ASSERT_NE(target, nullptr);
    std::string why = ::Tap(target, [this] { StepFrames(1); });
    ASSERT_EQ(why, "") << target->transform()->GetPath();
}

void EngineFixture::Drag(Vector2 from, Vector2 to, float seconds) {
    ::Drag(from, to, seconds, [this] { StepFrames(1); });
}

void EngineFixture::TouchDown(int finger, Vector2 at) {
    InputDevice::Get().TouchDown(finger, at);
}
void EngineFixture::TouchMove(int finger, Vector2 at) {
    InputDevice::Get().TouchMove(finger, at);
}
void EngineFixture::TouchUp(int finger, Vector2 at) {
    InputDevice::Get().TouchUp(finger, at);
}

void EngineFixture::PressKey(KeyCode key) {
    ::PressKey(key, [this] { StepFrames(1); });
}

bool EngineFixture::RunUntil(const std::function<bool()>& condition, double seconds) {
    // The deadline uses real time, since the manual clock advances by a fixed step however long a
    // frame takes.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        // Checked after the condition, so a condition that already holds succeeds even with zero
        // seconds.
        if (std::chrono::steady_clock::now() > end) return false;
        StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
