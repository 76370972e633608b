/*
 * Turns script text into checked steps and executes them in order against the engine. Load must
 * succeed before Run: it splits each line into words, looks up the verb and checks the argument
 * count, so a malformed script is refused before a step touches the engine. Run looks the verb up
 * again, passes it the words after the verb and stops at the first non-empty answer. Frames go
 * through m_stepFrame, so the caller decides what advancing one frame means. The verb table is
 * copied at construction, so a later Register does not reach existing runners.
 */
#include "platform/scenario/ScenarioRunner.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/core/Engine.h"

namespace {

// Process-wide like the component registry: filled once, when the first engine starts.
std::map<std::string, ScenarioRunner::Verb>& RegisteredVerbs() {
    static std::map<std::string, ScenarioRunner::Verb> verbs;
    return verbs;
}

}  // namespace

// The engine and the stream are held by reference and must outlive the runner.
ScenarioRunner::ScenarioRunner(Engine& engine, std::function<void()> stepFrame, std::ostream& out)
    : m_engine(engine), m_stepFrame(std::move(stepFrame)), m_out(out), m_verbs(RegisteredVerbs()) {}

void ScenarioRunner::Register(const std::string& name, Verb verb) {
    RegisteredVerbs()[name] = std::move(verb);
}

void ScenarioRunner::AddVerb(const std::string& name, Verb verb) {
    m_verbs[name] = std::move(verb);
}

std::vector<std::string> ScenarioRunner::SplitWords(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::string cur;
    // inWord is kept apart from cur because an empty quoted word counts: `pref set K ""` gives
    // four words, the last one empty.
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // Inside quotes a backslash escapes just a quote or another backslash; before other
            // characters it stays in the word.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            // A quote may open in the middle of a word: a"b c"d becomes the single word `ab cd`.
            quoted = true;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted) error = "unclosed quote";
    if (inWord) words.push_back(cur);
    return words;
}

// Two-word verbs ("expect scene", "pref set") are looked up before one-word ones.
const ScenarioRunner::Verb* ScenarioRunner::FindVerb(const std::vector<std::string>& words,
                                                     size_t& argStart) const {
    if (words.size() >= 2) {
        auto it = m_verbs.find(words[0] + " " + words[1]);
        if (it != m_verbs.end()) {
            argStart = 2;
            return &it->second;
        }
    }
    // Needs at least one word, which Load ensures by skipping blank lines. argStart is left
    // untouched when nothing matches.
    auto it = m_verbs.find(words[0]);
    if (it == m_verbs.end()) return nullptr;
    argStart = 1;
    return &it->second;
}

bool ScenarioRunner::Load(const std::string& text, const std::string& fileName, std::string& error) {
    m_fileName = fileName;
    // A failed Load keeps the steps read before the bad line, so Run belongs after a successful
    // one.
    m_steps.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string splitError;
        ScenarioStep step{number, line.substr(first), SplitWords(line, splitError)};
        while (!step.text.empty() && (step.text.back() == '\r' || step.text.back() == ' '))
            step.text.pop_back();
        auto where = fileName + ":" + std::to_string(number) + ": ";
        if (!splitError.empty()) {
            error = where + splitError + " in `" + step.text + "`";
            return false;
        }
        size_t argStart = 0;
        const Verb* verb = FindVerb(step.words, argStart);
        if (!verb) {
            error = where + "unknown step `" + step.text + "`";
            return false;
        }
        int args = static_cast<int>(step.words.size() - argStart);
        if (args < verb->minArgs || args > verb->maxArgs) {
            error = where + "`" + step.text + "`: usage: " + verb->usage;
            return false;
        }
        m_steps.push_back(std::move(step));
    }
    return true;
}

bool ScenarioRunner::Run(std::string& error) {
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const ScenarioStep& step = m_steps[i];
        size_t argStart = 0;
        // Not null after a successful Load, because verbs are added or replaced but never removed.
        const Verb* verb = FindVerb(step.words, argStart);
        std::vector<std::string> args(step.words.begin() + static_cast<long>(argStart), step.words.end());
        std::string failure = verb->run(*this, args);
        if (!failure.empty()) {
            error = m_fileName + ":" + std::to_string(step.line) + ": step `" + step.text +
                    "` failed: " + failure;
            return false;
        }
        // A script that goes on after the app quit would pass without running the rest.
        if (m_engine.QuitRequested() && i + 1 < m_steps.size()) {
            error = m_fileName + ":" + std::to_string(step.line) + ": the app quit after step `" + step.text +
                    "`; " + std::to_string(m_steps.size() - i - 1) + " steps after it did not run";
            return false;
        }
    }
    return true;
}

void ScenarioRunner::Frames(int n) {
    for (int i = 0; i < n && !m_engine.QuitRequested(); ++i) m_stepFrame();
}

bool ScenarioRunner::RealTimeFrames(int frames, const std::function<bool()>& until) {
    // Deadlines advance from the previous deadline, not from the current time, so one slow frame
    // does not shift the later ones.
    auto next = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
        // Asked before the frame limit is checked, so it gets a last look after the final frame,
        // and one look even when `frames` is 0.
        if (until && until()) return true;
        if (i >= frames || m_engine.QuitRequested()) return false;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        Frames(1);
    }
}

bool ScenarioRunner::ParseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The end check refuses trailing text such as `12px`; the finite check refuses `inf`, `nan`
    // and overflow such as `1e999`.
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

bool ScenarioRunner::ParseSeconds(const std::string& s, double& out) {
    return ParseNumber(s, out) && out >= 0;
}

int ScenarioRunner::FramesFor(double seconds) {
    // Partial frames round up: 0.26 s is 15.6 frames and gives 16. The small subtraction keeps
    // rounding noise just above a whole number from adding a frame.
    return static_cast<int>(std::ceil(seconds * 60.0 - 1e-9));
}
