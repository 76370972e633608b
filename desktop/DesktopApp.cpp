/*
 * Runs the app in an SDL window with an OpenGL context, from the command line to the exit code.
 * Open builds the window, context, engine, renderer and audio in that order, and Close takes them
 * down with the engine first. Each Step handles the waiting events, runs one engine frame, takes
 * any pictures asked for, then swaps the buffers and waits for the next frame's time. RunDesktop
 * drives Step through a scenario runner, or by itself until the window closes. The hooks and these
 * methods share one State object.
 */
#include "desktop/DesktopApp.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "desktop/DebugLogOverlay.h"
#include "desktop/DesktopVerbs.h"
#include "desktop/Screenshot.h"
#include "desktop/SdlAudio.h"
#include "desktop/SdlInput.h"
#include "desktop/gl/GlRenderer.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/device/DeviceService.h"
#include "platform/runtime/Runtime.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/tracking/TrackingSdk.h"

// Each option's callback returns an error text, or an empty string when the value is good. Values
// are written straight into o, so o may be partly filled when parsing fails.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& o, std::string& error) {
    CommandLine line;
    AddFrontEndOptions(line, o);
    line.Option("--screenshot-after", 2, "SECONDS FILE: saves a picture of the window after SECONDS",
                [&o](const std::vector<std::string>& v) {
                    if (!ScenarioRunner::ParseSeconds(v[0], o.screenshotAfter) || o.screenshotAfter >= 1e6)
                        return "--screenshot-after needs a number of seconds, got '" + v[0] + "'";
                    o.screenshotFile = v[1];
                    return std::string();
                });
    line.Option("--max-fps", 1, "N: frames per second at most (0: no limit)",
                [&o](const std::vector<std::string>& v) {
                    // Zero is a real choice here, no limit. A negative maxFps is kept for "not
                    // given", and Pace then uses the app's own target rate.
                    if (!ParseWholeNumber(v[0], o.maxFps) || o.maxFps < 0)
                        return "--max-fps needs a whole number (0: no limit), got '" + v[0] + "'";
                    return std::string();
                });
    line.Flag("--fullscreen", "fills the screen", o.fullscreen);
    line.Flag("--report-fps", "tells the frames drawn and their rate at the end", o.reportFps);
    line.Flag("--debug-log", "shows the on-screen debug log", o.debugLog);
    return line.Parse(argc, argv, error);
}

// With only an X display named, SDL is told so; probing Wayland first just prints complaints.
// A window minimised or in the background is the desktop's app pause: the tracker then looks at no
// frame until the window is back.
static void PauseTrackingOn(const SDL_WindowEvent& w) {
    // Window events can arrive while no engine is current, and the tracker is not touched then.
    if (!Engine::HasCurrent()) return;
    if (w.event == SDL_WINDOWEVENT_MINIMIZED || w.event == SDL_WINDOWEVENT_FOCUS_LOST)
        TrackerManager::Instance().SetPaused(true);
    else if (w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        TrackerManager::Instance().SetPaused(false);
}

// Must run before SDL video starts, since the hint is read at that point. A driver named in
// SDL_VIDEODRIVER keeps its say, and an empty display variable counts as unset.
static void PickVideoDriver() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x11 && *x11 && (!wayland || !*wayland) && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

bool DisplayAvailable(std::string& why) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    PickVideoDriver();
    // Really opens the display, because a variable can name one that does not answer. SDL counts
    // its starts, so the quit below undoes just this one.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("the display cannot be opened: ") + SDL_GetError();
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// Lives on the heap behind m_state, so the references that the frame hooks capture stay valid
// until the DesktopApp itself goes.
struct DesktopApp::State {
    DesktopOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    // Null before Open and after Close; running() tests it first.
    std::unique_ptr<Engine> engine;
    GlRenderer renderer;
    SdlInput input;
    DebugLogOverlay debugLog;
    int pixelWidth = 0, pixelHeight = 0;
    bool closed = false;

    std::string screenshotPath;  // requested for the next frame
    std::string screenshotError;
    bool timedShotDone = false;
    bool pixelsRequested = false;
    FramePixels pixels;
    // Not owned; null means that saved screenshots are not announced.
    std::ostream* log = nullptr;

    // Three separate clocks: opened times the screenshot, firstFrame the measured rate, and
    // nextFrame is the time Pace waits for.
    std::chrono::steady_clock::time_point opened;
    std::chrono::steady_clock::time_point firstFrame;
    std::chrono::steady_clock::time_point nextFrame;
    long frames = 0;

    void UpdateSizes() {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
        // Mouse events come in window units while the picture is in pixels. On a display scaled by
        // 2, a 1280x720 window has 2560x1440 pixels, so the input needs both sizes to convert.
        input.SetSizes(ww, wh, pixelWidth, pixelHeight);
        if (engine) Screen::SetResolution(pixelWidth, pixelHeight);
    }

    // Needs the context current and the frame drawn but not yet swapped. screenshotError ends up
    // empty after a success.
    void SaveShot(const std::string& path) {
        std::vector<uint8_t> pixels = Screenshot::ReadFramebuffer(pixelWidth, pixelHeight);
        screenshotError.clear();
        if (!Screenshot::WritePng(path, pixelWidth, pixelHeight, pixels, true, screenshotError)) {
            Debug::LogError("[Desktop] " + screenshotError);
        } else if (log) {
            *log << "globe: wrote the screenshot " << path << " (" << pixelWidth << "x" << pixelHeight
                 << ")\n";
            log->flush();
        }
    }

    void Pace() {
        // Asked again each frame, so a target rate changed by the app takes effect at once.
        int fps = options.maxFps >= 0 ? options.maxFps : Application::targetFrameRate();
        auto now = std::chrono::steady_clock::now();
        if (fps <= 0) {
            nextFrame = now;
            return;
        }
        auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / fps));
        // Counting from the last due time, not from now, keeps small oversleeps from adding up. At
        // 50 fps the period is 20 ms: a frame 30 ms late leaves the schedule alone and the next
        // ones wait less, while one more than 80 ms late restarts it.
        nextFrame += period;
        if (nextFrame > now) {
            std::this_thread::sleep_until(nextFrame);
        } else if (now - nextFrame > period * 4) {
            // Far behind (a stall, a slow frame): start counting again instead of racing to catch up.
            nextFrame = now;
        }
    }
};

DesktopApp::DesktopApp() : m_state(std::make_unique<State>()) {}
DesktopApp::~DesktopApp() {
    Close();
}

bool DesktopApp::Open(const DesktopOptions& options, std::string& error) {
    State& s = *m_state;
    s.options = options;
    // A touch screen sends fingers; SDL's mouse copies of them would press everything twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps SDL from asking an X11 compositor to step aside for this window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    PickVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // From here on a failure goes through Close, which uses this flag to shut SDL's subsystems
    // again.
    s.videoStarted = true;
    // SDL reads these when it makes the window and the context, so they come before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.window = SDL_CreateWindow("AR 地球仪", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (!s.window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        Close();
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    // With no frame limit the swap must not wait for the display, or its refresh rate would be the
    // limit.
    SDL_GL_SetSwapInterval(options.maxFps == 0 ? 0 : 1);

    RuntimeOptions ro = FrontEndRuntimeOptions(options);
    // The engine starts with the real drawable size, which differs from the requested one in full
    // screen or on a scaled display.
    SDL_GL_GetDrawableSize(s.window, &s.pixelWidth, &s.pixelHeight);
    ro.config.screenWidth = s.pixelWidth;
    ro.config.screenHeight = s.pixelHeight;
    ro.clock = std::make_unique<RealClock>();
    s.engine = StartEngine(std::move(ro));
    s.engine->Log().echo = options.verbose;
    // A window has someone in front of it: the about link and the update buttons open the browser.
    s.engine->Service<DeviceService>().browserMode = BrowserMode::System;
    // Now that the engine exists, this passes the size to Screen as well, and gives the input its
    // sizes before the first event.
    s.UpdateSizes();

    if (!s.renderer.Init(error)) {
        error = "the renderer does not start: " + error;
        Close();
        return false;
    }
    s.debugLog.Attach(*s.engine);
    s.renderer.set_overlay([&s](DrawList& out, FontLibrary& fonts, const TextLayout& layout) {
        s.debugLog.Build(out, fonts, layout);
    });
    // The renderer draws inside the engine's frame, so the back buffer holds the picture when
    // Frame returns.
    s.engine->AddFrameHook(FramePhase::Render, [&s] { s.renderer.Render(s.pixelWidth, s.pixelHeight); });

    // The mixer logs a device that does not open; the app then plays silently.
    InstallAudio(*s.engine);
    std::string audioError;
    s.engine->Service<AudioMixer>().Attach(std::make_unique<SdlAudio>(), audioError);

    Debug::Log("[Desktop] renderer " + s.renderer.RendererString());
    s.opened = std::chrono::steady_clock::now();
    // Pacing starts from now; a clock left at its zero value would look like a huge delay on the
    // first frame.
    s.nextFrame = s.opened;
    return true;
}

void DesktopApp::Step() {
    State& s = *m_state;
    if (!running()) return;
    SDL_Event e;
    // The queue is emptied before the frame, so that the frame sees all the input that has
    // arrived.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            s.closed = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                s.UpdateSizes();
            else
                PauseTrackingOn(e.window);
        } else if (!s.debugLog.HandleEvent(e, s.input)) {
            // A click taken by a log button stops before this line and does not reach the app.
            s.input.Handle(e);
        }
    }
    if (s.closed) {
        // The quit is passed on to the engine and no further frame is drawn.
        s.engine->RequestQuit();
        return;
    }
    // Set at the first frame, so the time spent opening does not lower the measured rate.
    if (s.frames == 0) s.firstFrame = std::chrono::steady_clock::now();
    s.engine->Frame();
    ++s.frames;

    // Pixels are read before the swap below, because the back buffer's content is undefined after
    // it.
    if (s.pixelsRequested) {
        s.pixelsRequested = false;
        s.pixels = {s.pixelWidth, s.pixelHeight, Screenshot::ReadFramebuffer(s.pixelWidth, s.pixelHeight)};
    }
    if (!s.screenshotPath.empty()) {
        s.SaveShot(s.screenshotPath);
        // Cleared even when saving failed, so one request makes one attempt.
        s.screenshotPath.clear();
    }
    if (!s.timedShotDone && s.options.screenshotAfter >= 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - s.opened).count() >=
            s.options.screenshotAfter) {
        // Marked before saving, so a failed write is not tried again each frame.
        s.timedShotDone = true;
        s.SaveShot(s.options.screenshotFile);
    }
    SDL_GL_SwapWindow(s.window);
    s.Pace();
}

// May be called more than once, by a failed Open and then by the destructor: each handle is reset
// after its release. The engine goes while the context still exists, and the context before its
// window.
void DesktopApp::Close() {
    State& s = *m_state;
    if (s.engine) {
        // Sound stops before the engine's sources and clips go.
        if (auto* mixer = s.engine->FindService<AudioMixer>()) mixer->Detach();
        s.engine.reset();
    }
    if (s.context) SDL_GL_DeleteContext(s.context);
    s.context = nullptr;
    if (s.window) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    if (s.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    s.videoStarted = false;
}

bool DesktopApp::running() const {
    return m_state->engine && !m_state->closed && !m_state->engine->QuitRequested();
}
// Call between a successful Open and Close; there is no engine to refer to otherwise.
Engine& DesktopApp::engine() {
    return *m_state->engine;
}
std::string DesktopApp::RendererString() {
    return m_state->renderer.RendererString();
}
// The picture is taken in the next Step that draws a frame. A second request before then replaces
// the first.
void DesktopApp::RequestScreenshot(const std::string& path) {
    m_state->screenshotPath = path;
}
const std::string& DesktopApp::screenshotError() const {
    return m_state->screenshotError;
}
void DesktopApp::RequestFramePixels() {
    m_state->pixelsRequested = true;
}
// Holds the last picture read until another request replaces it.
const FramePixels& DesktopApp::framePixels() const {
    return m_state->pixels;
}
// True once the attempt was made, even if the file could not be written; screenshotError then has
// the reason.
bool DesktopApp::timedScreenshotTaken() const {
    return m_state->timedShotDone;
}
long DesktopApp::framesDrawn() const {
    return m_state->frames;
}
void DesktopApp::set_log(std::ostream* out) {
    m_state->log = out;
}

// The average from the first frame until this call, so ask right after the run: 120 frames in 2
// seconds give 60. With fewer than two frames there is no rate to tell and the result is 0.
double DesktopApp::MeasuredFps() const {
    if (m_state->frames < 2) return 0;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_state->firstFrame).count();
    return seconds > 0 ? static_cast<double>(m_state->frames) / seconds : 0;
}

int RunDesktop(const DesktopOptions& o, std::ostream& out, std::ostream& err) {
    std::string scriptText;
    // The script is read before a window opens, so a bad path ends the run with code 2 and nothing
    // on the screen. Code 1 means the window did not open.
    if (!ReadScriptFile(o.script, scriptText, err)) return 2;

    DesktopApp app;
    std::string error;
    if (!app.Open(o, error)) {
        err << "globe: " << error << "\n";
        return 1;
    }
    app.set_log(&out);
    out << "globe: renderer " << app.RendererString() << "\n";
    FrontEndCamera camera(o, "auto");

    // The runner moves time on through Step, so a script's frames handle events, draw and keep
    // pace like those of a user's run.
    ScenarioRunner runner(
        app.engine(), [&app] { app.Step(); }, out);
    AddDesktopVerbs(runner, app);
    // Any code but 0 ends the run and becomes the exit code. The verbs are added before this call,
    // which receives the script that may use them.
    if (int code = OpenScenarioRun(runner, o, scriptText, err)) return code;
    if (o.debugLog) DebugLogOverlay::PlaceManager();

    int code = RunScenarioOrFrames(
        runner, o, [&app] { return app.framesDrawn(); }, out, err);
    // A negative code means that neither a script nor a frame count set the end, so the app runs
    // until it is closed.
    if (code < 0) {
        code = 0;
        while (app.running()) app.Step();
    }
    if (o.screenshotAfter >= 0 && !app.timedScreenshotTaken())
        err << "globe: the run ended before the screenshot due at " << o.screenshotAfter << " s\n";
    if (o.reportFps) out << "globe: " << app.framesDrawn() << " frames at " << app.MeasuredFps() << " fps\n";
    return code;
}
