#pragma once
// `globe` with a window: the engine and app of --headless, drawn in an SDL2 window with a GL 3.3 core
// context, with sound and mouse/touch/keyboard input. The front end holds no app logic: it starts the
// engine on the real clock, wires the backends and pumps frames.
#include <memory>
#include <ostream>
#include <string>

#include "desktop/TextContrast.h"
#include "platform/scenario/FrontEnd.h"

class Engine;

// The options of both front ends (data folder, screen size = initial window size, frames, script,
// verbose) and the window's own.
struct DesktopOptions : FrontEndOptions {
    bool fullscreen = false;
    double screenshotAfter = -1;  // seconds of real time; < 0: none
    std::string screenshotFile;
    int maxFps = -1;  // -1: the app's target frame rate with vsync; 0: as fast as it goes
    bool reportFps = false;
    bool debugLog = false;  // the on-screen debug log for the run
};

// Reads the options a window run takes; false with `error` for one it cannot read. Options it does
// not know (service addresses) are left for others.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& out, std::string& error);

// True when a window can be opened: a display is named and SDL's video starts. Otherwise false with
// `why` saying what is missing.
bool DisplayAvailable(std::string& why);

// Runs the app in a window; returns the process exit code.
int RunDesktop(const DesktopOptions& options, std::ostream& out, std::ostream& err);

class DesktopApp {
public:
    DesktopApp();
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Opens the window and its GL context, starts the engine with the renderer in its render hook,
    // and attaches the sound device (a missing one is logged; the app then plays silently).
    bool Open(const DesktopOptions& options, std::string& error);
    // One frame: window events into the input device, the engine frame, a due picture, the swap and
    // the frame pacing. Does nothing once the window is closed.
    void Step();
    void Close();

    // False once the window was closed or the app asked to quit.
    bool running() const;
    Engine& engine();
    std::string RendererString();

    // Saves the next drawn frame as a PNG. The outcome is screenshotError() after that frame.
    void RequestScreenshot(const std::string& path);
    const std::string& screenshotError() const;
    // Keeps the next drawn frame's pixels: framePixels() after that frame.
    void RequestFramePixels();
    const FramePixels& framePixels() const;
    // Whether the --screenshot-after picture has been taken.
    bool timedScreenshotTaken() const;
    // Frames drawn and their rate since the first Step.
    long framesDrawn() const;
    double MeasuredFps() const;

    void set_log(std::ostream* out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
