// The tracking verbs:
//   track found TARGET     track lost TARGET     track state TARGET N     expect tracking TARGET STATE
// The track verbs go through the SDK's recogniser (the scripted one), so the state reaches the
// target on the next frame the way a camera's would; the verb runs that frame.
#include <cmath>

#include "platform/scenario/ScenarioRunner.h"
#include "platform/tracking/TrackingSdk.h"

namespace {

// Turns a word into a status code and writes `out` on success alone. "3" gives 3, "2.5" fails the
// whole-number test, and "6" is whole but fails the range test.
bool ParseStatus(const std::string& word, int& out) {
    double n;
    if (!ScenarioRunner::ParseNumber(word, n) || n != std::floor(n) ||
        !IsTrackableStatus(static_cast<int>(n)))
        return false;
    out = static_cast<int>(n);
    return true;
}

std::string SetTrackState(ScenarioRunner& r, const std::string& target, int state) {
    TrackerManager& sdk = TrackerManager::Instance();
    // The name is checked here because the recogniser would silently keep an unknown one pending,
    // and a misspelt target would look like a success.
    if (!sdk.GetStateManager().Find(target)) return "no target '" + target + "' in the active datasets";
    ScriptedRecogniser* scripted = sdk.scripted();
    if (!scripted) return "the tracking SDK does not use the scripted recogniser";
    scripted->SetState(target, state);
    // Recognition happens in the SDK's frame step, so without this frame a following expect verb
    // would still read the old state.
    r.Frames(1);
    return "";
}

std::string TrackFound(ScenarioRunner& r, const std::vector<std::string>& a) {
    return SetTrackState(r, a[0], static_cast<int>(TrackableStatus::Tracked));
}

std::string TrackLost(ScenarioRunner& r, const std::vector<std::string>& a) {
    return SetTrackState(r, a[0], static_cast<int>(TrackableStatus::NotFound));
}

std::string TrackState(ScenarioRunner& r, const std::vector<std::string>& a) {
    int state;
    // Parsing comes first, so a bad number leaves the recogniser untouched.
    if (!ParseStatus(a[1], state)) return "expected a target state from -1 to 5, got '" + a[1] + "'";
    return SetTrackState(r, a[0], state);
}

// Reads the status as it stands and runs no frame. The words "found" and "lost" test a whole group
// of states, while a number must match exactly.
std::string ExpectTracking(ScenarioRunner&, const std::vector<std::string>& a) {
    TrackableBehaviour* target = TrackerManager::Instance().GetStateManager().Find(a[0]);
    if (!target) return "no target '" + a[0] + "' in the active datasets";
    int status = target->CurrentStatus();
    std::string is = "'" + a[0] + "' is in state " + std::to_string(status);
    // Detected and ExtendedTracked count as found too, not just the Tracked state that "track
    // found" sets.
    if (a[1] == "found") return IsFoundStatus(status) ? "" : is + ", not found";
    if (a[1] == "lost") return IsFoundStatus(status) ? is + ", not lost" : "";
    int expected;
    if (!ParseStatus(a[1], expected))
        return "expected found, lost or a target state from -1 to 5, got '" + a[1] + "'";
    return status == expected ? "" : is + ", not " + a[1];
}

}  // namespace

void RegisterTrackingVerbs() {
    // The handlers index a[0], and a[1] in the two-argument verbs, without a size check, so they
    // rely on getting that many arguments.
    ScenarioRunner::Register("track found", {1, 1, "track found TARGET", TrackFound});
    ScenarioRunner::Register("track lost", {1, 1, "track lost TARGET", TrackLost});
    ScenarioRunner::Register("track state", {2, 2, "track state TARGET N", TrackState});
    ScenarioRunner::Register("expect tracking", {2, 2, "expect tracking TARGET STATE", ExpectTracking});
}
