// The app shell's scenario verbs: stored preferences, the network state and what sounds.
#include <set>

#include "framework/AudioController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/device/DeviceService.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scenario/ScenarioRunner.h"

// Clip keys that sound now: the audio controller's pool by key, and any other playing source by
// the name of its clip (a built-in clip's name is its resource path, which is also its pool key).
static std::set<std::string> PlayingClipKeys() {
    std::set<std::string> keys;
    // The pool is optional here: without a controller the scan below still finds the playing
    // sources. A source found both ways under one name is merged by the set.
    if (AudioController* controller = AudioController::Instance()) {
        for (const auto& [key, source] : controller->AudiosPool)
            if (AudioSource* s = source.Get(); s && s->isPlaying()) keys.insert(key);
    }
    for (AudioSource* s : FindObjectsOfType<AudioSource>())
        if (s->isPlaying() && s->clip) keys.insert(s->clip->name);
    return keys;
}

// The set is sorted, so the same sounds give the same text whatever order they were found in, such
// as "playing: 'a' 'b'".
static std::string Listed(const std::set<std::string>& keys) {
    if (keys.empty()) return "nothing plays";
    std::string text = "playing:";
    for (const std::string& key : keys) text += " '" + key + "'";
    return text;
}

// As in the other verbs here, an empty result means success and other text is the failure message.
// Reading a[0] and a[1] unchecked relies on the argument counts given in RegisterAppVerbs.
static std::string ExpectPlaying(ScenarioRunner&, const std::vector<std::string>& a) {
    auto keys = PlayingClipKeys();
    return keys.count(a[0]) ? "" : "'" + a[0] + "' is not playing (" + Listed(keys) + ")";
}

static std::string ExpectNotPlaying(ScenarioRunner&, const std::vector<std::string>& a) {
    return PlayingClipKeys().count(a[0]) ? "'" + a[0] + "' is playing" : "";
}

static std::string ExpectPref(ScenarioRunner&, const std::vector<std::string>& a) {
    // Tested first so that a missing key is reported as missing, not as a value that differs.
    if (!PlayerPrefs::HasKey(a[0])) return "no stored preference '" + a[0] + "'";
    // The control character serves as a default no ordinary text equals, which tells "not stored
    // as text" apart from a stored empty string.
    std::string value = PlayerPrefs::GetString(a[0], "\x01");
    if (value == "\x01") {
        // Stored as a number: compare its text form.
        int i = PlayerPrefs::GetInt(a[0], 0);
        float f = PlayerPrefs::GetFloat(a[0], 0);
        // The integer form is used when both readings agree or the float reads zero, so readings
        // of 3 and 3 give "3". Readings of 0 and 0.5 give "0.500000", because to_string prints six
        // decimals; scenarios must expect that form.
        value = (static_cast<float>(i) == f || f == 0) ? std::to_string(i) : std::to_string(f);
    }
    return value == a[1] ? "" : "the stored value is \"" + value + "\"";
}

// Stores text even when the value is all digits, so "expect pref" then compares it unchanged.
static std::string PrefSet(ScenarioRunner&, const std::vector<std::string>& a) {
    PlayerPrefs::SetString(a[0], a[1]);
    return "";
}

static std::string Network(ScenarioRunner&, const std::vector<std::string>& a) {
    static constexpr std::pair<const char*, NetworkReachability> kStates[] = {
        {"none", NetworkReachability::NotReachable},
        {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
        {"wifi", NetworkReachability::ReachableViaLocalAreaNetwork}};
    for (const auto& [name, state] : kStates) {
        if (a[0] == name) {
            DeviceService::set_internetReachability(state);
            return "";
        }
    }
    // An unknown name leaves the current network state as it was.
    return "expected none, carrier or wifi, got '" + a[0] + "'";
}

// Must run before a scenario uses these verbs. The counts and the usage text have to change
// together with what each function reads from its arguments.
void RegisterAppVerbs() {
    ScenarioRunner::Register("expect playing", {1, 1, "expect playing CLIP_KEY", ExpectPlaying});
    ScenarioRunner::Register("expect not-playing", {1, 1, "expect not-playing CLIP_KEY", ExpectNotPlaying});
    ScenarioRunner::Register("expect pref", {2, 2, "expect pref KEY \"VALUE\"", ExpectPref});
    ScenarioRunner::Register("pref set", {2, 2, "pref set KEY \"VALUE\"", PrefSet});
    ScenarioRunner::Register("network", {1, 1, "network none|carrier|wifi", Network});
}
