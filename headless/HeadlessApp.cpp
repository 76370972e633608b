/*
 * Runs the app on a clock that is moved by hand, so a frame is 1/60 s of game time however long it
 * takes. The script is read before the engine starts, and a failure there returns 2. After that
 * the scenario run gives the exit code, or the app goes on until it quits.
 */
#include "headless/HeadlessApp.h"

#include <chrono>
#include <thread>

#include "platform/core/CommandLine.h"
#include "platform/scenario/ScenarioRunner.h"

bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& o, std::string& error) {
    CommandLine line;
    AddFrontEndOptions(line, o);
    return line.Parse(argc, argv, error);
}

int RunHeadless(const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
    std::string scriptText;
    if (!ReadScriptFile(o.script, scriptText, err)) return 2;

    RuntimeOptions ro = FrontEndRuntimeOptions(o);
    auto clock = std::make_unique<ManualClock>();
    // Taken before the clock is moved into the options, as `step` still has to advance it.
    ManualClock* manual = clock.get();
    ro.clock = std::move(clock);
    auto engine = StartEngine(std::move(ro));
    engine->Log().echo = o.verbose;
    FrontEndCamera camera(o, "none");

    auto step = [&] {
        manual->Advance(1.0 / 60.0);
        engine->Frame();
    };

    ScenarioRunner runner(*engine, step, out);
    if (int code = OpenScenarioRun(runner, o, scriptText, err)) return code;
    int code = RunScenarioOrFrames(
        runner, o, [&] { return static_cast<long>(engine->TimeData().frameCount); }, out, err);
    // A negative code means that there was nothing to run to an end, so the loop below takes over.
    if (code >= 0) return code;
    // No script and no frame count: run until the app quits, paced like a real frame loop.
    while (!engine->QuitRequested()) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 0;
}
