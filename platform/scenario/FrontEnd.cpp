/*
 * Turns command line options into a run: options are parsed into FrontEndOptions, which then
 * supply the engine's settings, the camera source and the script. OpenScenarioRun must come before
 * RunScenarioOrFrames, since it loads the steps and opens the scene they act on. Failures are
 * written to `err` and returned as false or as an exit code.
 */
#include "platform/scenario/FrontEnd.h"

#include "platform/core/CommandLine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/WholeFile.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/tracking/TrackingSdk.h"
#include "platform/tracking/camera/CameraFeed.h"
#include "platform/tracking/vision/VisionRecogniser.h"

bool ParseWholeNumber(const std::string& s, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(s, &used);
        // For "12x" stoi reads 12 and uses 2 of 3 characters, so the answer is false although
        // `out` already holds 12.
        return used == s.size();
    } catch (...) {
        // stoi throws when there are no digits or the number does not fit an int; both end up
        // here.
        return false;
    }
}

void AddFrontEndOptions(CommandLine& line, FrontEndOptions& o) {
    line.Text("--data-dir", "DIR: the persistent data folder", o.dataDir);
    line.Text("--script", "FILE: the scenario to run", o.script);
    // The handlers hold `o` by reference, so it must outlive the parsing of `line`.
    line.Option("--frames", 1, "N: frames to run (after the script, when there is one)",
                [&o](const std::vector<std::string>& v) {
                    // Negative counts are refused, which leaves the default -1 to mean that no
                    // frame count was given.
                    if (!ParseWholeNumber(v[0], o.frames) || o.frames < 0)
                        return "--frames needs a whole number, got '" + v[0] + "'";
                    return std::string();
                });
    line.Option("--screen", 1, "WxH: the screen (and first window) size",
                [&o](const std::vector<std::string>& v) {
                    // For "1280x720" the x is at 4, giving 1280 and 720. A second x fails, because
                    // the height must be a number to its end.
                    size_t x = v[0].find('x');
                    if (x == std::string::npos || !ParseWholeNumber(v[0].substr(0, x), o.width) ||
                        !ParseWholeNumber(v[0].substr(x + 1), o.height) || o.width <= 0 || o.height <= 0)
                        return "--screen needs WIDTHxHEIGHT, got '" + v[0] + "'";
                    return std::string();
                });
    line.Text("--camera",
              "auto|none|DEVICE|FILE: the AR view's camera (a webcam, a video, a folder of pictures)",
              o.camera);
    line.Flag("--verbose", "echo the log", o.verbose);
}

FrontEndCamera::FrontEndCamera(const FrontEndOptions& o, const std::string& fallback) {
    std::string error;
    CameraFeed::Use(o.camera.empty() ? CameraFeed::SettingOr(fallback) : o.camera, error);
    // With pictures to look at, the vision recogniser finds the globe in them.
    if (CameraFeed::Current().description() != "none" && Engine::HasCurrent()) {
        TrackerManager::Instance().SetRecogniser(std::make_unique<VisionRecogniser>());
        m_vision = true;
    }
}

FrontEndCamera::~FrontEndCamera() {
    // The engine may have gone before this object, so it is checked again. The recogniser is taken
    // out before the camera source closes below.
    if (m_vision && Engine::HasCurrent()) TrackerManager::Instance().SetRecogniser(nullptr);
    CameraFeed::Use(nullptr);
}

bool ReadScriptFile(const std::string& path, std::string& text, std::ostream& err) {
    text.clear();
    if (path.empty()) return true;
    std::string error;
    if (ReadWholeFile(path, text, error)) return true;
    err << "globe: cannot read the script " << path << "\n";
    return false;
}

RuntimeOptions FrontEndRuntimeOptions(const FrontEndOptions& o) {
    RuntimeOptions ro;
    ro.config.dataPath = o.dataDir.empty() ? DefaultDataPath() : o.dataDir;
    ro.config.resourcesPath = DefaultResourcesPath();
    ro.config.screenWidth = o.width;
    ro.config.screenHeight = o.height;
    return ro;
}

int OpenScenarioRun(ScenarioRunner& runner, const FrontEndOptions& o, const std::string& scriptText,
                    std::ostream& err) {
    std::string error;
    // The error text is passed on as the loader gives it; the script's path is handed over along
    // with its text.
    if (!o.script.empty() && !runner.Load(scriptText, o.script, error)) {
        err << "globe: " << error << "\n";
        return 2;
    }
    if (!SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single, &error)) {
        err << "globe: cannot open the start scene: " << error << "\n";
        return 1;
    }
    return 0;
}

int RunScenarioOrFrames(ScenarioRunner& runner, const FrontEndOptions& o,
                        const std::function<long()>& framesRun, std::ostream& out, std::ostream& err) {
    if (!o.script.empty()) {
        std::string error;
        if (!runner.Run(error)) {
            err << "globe: " << error << "\n";
            return 1;
        }
        // Extra frames run only once the script has passed; a failed step returns above.
        if (o.frames > 0) runner.Frames(o.frames);
        out << "globe: scenario " << o.script << " passed\n";
        return 0;
    }
    // Zero counts as a request: `--frames 0` runs nothing, reports and returns 0, while the
    // default -1 falls through to the -1 below.
    if (o.frames >= 0) {
        runner.Frames(o.frames);
        out << "globe: ran " << framesRun() << " frames, active scene " << SceneManager::GetActiveSceneName()
            << "\n";
        return 0;
    }
    return -1;
}
