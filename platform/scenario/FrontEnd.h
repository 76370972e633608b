#pragma once
// What the two front ends of `globe` share: the options of a run (data folder, screen size, frames,
// script, verbose), the engine's start-up settings from them, and the scripted part of a run.
// `globe --headless` steps a manual clock; the window steps its real frames.
#include <functional>
#include <ostream>
#include <string>

#include "platform/runtime/Runtime.h"

class CommandLine;
class ScenarioRunner;

struct FrontEndOptions {
    std::string dataDir;  // empty: the default persistent data folder
    int width = 1280;
    int height = 720;
    int frames = -1;  // -1: until the script ends, or until the app quits
    std::string script;
    bool verbose = false;
    // --camera auto|none|DEVICE|FILE; empty: the setting GLOBE_CAMERA, else the front end's default.
    std::string camera;
};

// Declares --data-dir DIR, --screen WxH, --frames N, --script FILE, --camera SOURCE and --verbose,
// read into `out`.
void AddFrontEndOptions(CommandLine& line, FrontEndOptions& out);

// A whole number, all of `s`.
bool ParseWholeNumber(const std::string& s, int& out);

// The script file's text (nothing for an empty path); false, with a message on `err`, when it
// cannot be read.
bool ReadScriptFile(const std::string& path, std::string& text, std::ostream& err);

// The data and resources folders and the screen size of the options; the clock is the caller's.
RuntimeOptions FrontEndRuntimeOptions(const FrontEndOptions& options);

// Opens the run's camera source: --camera, else GLOBE_CAMERA, else `fallback` ("auto" in the window,
// "none" headless). A source that does not open leaves none in use, with a log line; the run goes on.
// With a source, the vision recogniser looks for the globe in its pictures (the scripted one stays
// otherwise). The source is closed (its reading thread stopped) when this goes.
class FrontEndCamera {
public:
    FrontEndCamera(const FrontEndOptions& options, const std::string& fallback);
    ~FrontEndCamera();
    FrontEndCamera(const FrontEndCamera&) = delete;
    FrontEndCamera& operator=(const FrontEndCamera&) = delete;

private:
    bool m_vision = false;
};

// Loads the script into `runner` and opens the start scene: 0 when the run goes on, else the exit
// code (2: the script does not read as steps, 1: the start scene does not open).
int OpenScenarioRun(ScenarioRunner& runner, const FrontEndOptions& options, const std::string& scriptText,
                    std::ostream& err);

// The script, then --frames more frames; or --frames frames alone, reported with `framesRun`.
// Returns the exit code, or -1 when neither was asked for and the front end runs until the app quits.
int RunScenarioOrFrames(ScenarioRunner& runner, const FrontEndOptions& options,
                        const std::function<long()>& framesRun, std::ostream& out, std::ostream& err);
