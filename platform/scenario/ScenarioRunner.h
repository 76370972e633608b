#pragma once
// Runs a scenario script against a running engine, one step per line:
//
//   wait 1.5              wait real 2            frames 30                  timescale 0.5
//   tap Canvas/startPlay  longpress PATH 1.2     drag X1 Y1 X2 Y2 0.3       key Escape
//   expect scene Start    expect active PATH     expect inactive PATH       instantiate TEMPLATE [PARENT]
//   expect text PATH "TEXT"                      expect pref KEY "VALUE"    expect file RELATIVE_PATH
//   expect playing CLIP_KEY                      expect not-playing CLIP_KEY
//   network none|carrier|wifi                    wait-idle SECONDS
//   expect downloaded CATEGORY                   expect not-downloaded CATEGORY
//   pref set KEY "VALUE"  log
//   pinch CX CY FROM TO SECONDS                  tap-world X Y
//   expect near PATH X Y Z TOLERANCE             expect camera-distance PATH MIN MAX
//
// Blank lines and lines starting with '#' are skipped. Arguments are separated by blanks; double
// quotes group words and "\"" / "\\" escape. The verbs are a table: each library adds the rows of
// its own verbs through Register() from its type registration function (RegisterScenarioTypes,
// RegisterAppTypes, ...), which the engine's start calls once; a new runner starts with all of them,
// and a front end adds the verbs that need its own objects (the window's) with AddVerb.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class Engine;

struct ScenarioStep {
    int line = 0;
    std::string text;                // the line as written
    std::vector<std::string> words;  // verb (and sub-verb) and arguments
};

class ScenarioRunner {
public:
    // A step answers "" on success, or what went wrong.
    using StepFn = std::function<std::string(ScenarioRunner&, const std::vector<std::string>& args)>;
    struct Verb {
        int minArgs;
        int maxArgs;
        std::string usage;
        StepFn run;
    };

    // Starts with every registered verb.
    ScenarioRunner(Engine& engine, std::function<void()> stepFrame, std::ostream& out);

    // Adds a verb to every runner made from now on (a later one of the same name replaces it).
    static void Register(const std::string& name, Verb verb);

    // Parses a script; false with `error` naming the file and line when a line cannot be read.
    bool Load(const std::string& text, const std::string& fileName, std::string& error);
    // Runs every step; false after the first failing step, with `error` naming file, line and step.
    bool Run(std::string& error);

    void AddVerb(const std::string& name, Verb verb);
    static std::vector<std::string> SplitWords(const std::string& line, std::string& error);

    // For the verbs.
    void Frames(int n);
    // Up to `frames` frames paced by the wall clock, 1/60 s apart, so that work on other threads
    // (network answers) can arrive; game time still moves 1/60 s a frame. `until`, when given, is
    // asked before each frame: true once it holds, false when the frames ran out first.
    bool RealTimeFrames(int frames, const std::function<bool()>& until = {});
    // A finite number, all of `s`; ParseSeconds also wants it 0 or more.
    static bool ParseNumber(const std::string& s, double& out);
    static bool ParseSeconds(const std::string& s, double& out);
    // Frames of 1/60 s that cover `seconds`.
    static int FramesFor(double seconds);
    Engine& engine() { return m_engine; }
    std::ostream& out() { return m_out; }

private:
    const Verb* FindVerb(const std::vector<std::string>& words, size_t& argStart) const;

    Engine& m_engine;
    std::function<void()> m_stepFrame;
    std::ostream& m_out;
    std::string m_fileName;
    std::vector<ScenarioStep> m_steps;
    std::map<std::string, Verb> m_verbs;
};
