/*
 * Gives scenario scripts their basic steps: waiting, input gestures, changes to the app's state,
 * and checks of scenes, objects, sounds, preferences, files and downloads. Each handler returns
 * empty text on success and otherwise the reason, which the runner puts into its failure message.
 * Steps that take time move the app on through the runner's Frames, and gestures get a callback
 * that runs one frame, so the app can react while they go on. The handlers read their arguments by
 * index without checking how many there are; the counts registered in AddCoreVerbs are what makes
 * that valid.
 */
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "ar/ARDataManager.h"
#include "content/AssetBundleManager.h"
#include "content/ModuleDownloader.h"
#include "framework/AudioController.h"
#include "headless/ScenarioRunner.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/PathInside.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceService.h"
#include "platform/input/KeyCode.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Gestures.h"
#include "platform/runtime/ObjectPath.h"
#include "platform/ui/Text.h"

namespace fs = std::filesystem;

// Accepts the text only if all of it is one finite number: "5s" stops before the end, "" has no
// digits, and "inf" and "nan" fail the last test. `out` may be changed even when the result is
// false.
static bool ParseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

static std::string Wait(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ParseNumber(a[0], seconds) || seconds < 0) return "expected a number of seconds, got '" + a[0] + "'";
    // Rounds up, so any wait above the tiny tolerance runs at least one frame: 0.5 s gives 30
    // frames, and 0.01 s gives 0.6, so 1. Taking off 1e-9 keeps a product that lands a hair above
    // a whole number from costing an extra frame.
    r.Frames(static_cast<int>(std::ceil(seconds * 60.0 - 1e-9)));
    return "";
}

// "2.5" is refused rather than rounded, and "0" runs no frame.
static std::string Frames(ScenarioRunner& r, const std::vector<std::string>& a) {
    double n;
    if (!ParseNumber(a[0], n) || n < 0 || n != std::floor(n))
        return "expected a whole number of frames, got '" + a[0] + "'";
    r.Frames(static_cast<int>(n));
    return "";
}

// Looks among active objects only, so a hidden object is reported like a missing one. Tap returns
// empty text or a description such as "covered by 'Canvas/Cover'", which is fitted in after "is".
static std::string TapStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    GameObject* go = FindScenarioObject(a[0], true);
    if (!go) return "no active object '" + a[0] + "'";
    std::string why = Tap(go, [&r] { r.Frames(1); });
    return why.empty() ? "" : "'" + a[0] + "' is " + why;
}

static std::string WaitReal(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ParseNumber(a[0], seconds) || seconds < 0) return "expected a number of seconds, got '" + a[0] + "'";
    // Game time still moves 1/60 s a frame; the wall clock is what lets network answers arrive.
    int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-9));
    auto next = std::chrono::steady_clock::now();
    // A quit request ends the wait early, and the step still succeeds.
    for (int i = 0; i < frames && !r.engine().QuitRequested(); ++i) {
        // The deadline moves by a fixed amount from the previous deadline, not from now, so the
        // time a frame takes comes out of its sleep. After a slow frame the next ones sleep less
        // or not at all until the pace is caught up.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        r.Frames(1);
    }
    return "";
}

static std::string LongPressStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ParseNumber(a[1], seconds) || seconds < 0) return "expected a number of seconds, got '" + a[1] + "'";
    GameObject* go = FindScenarioObject(a[0], true);
    if (!go) return "no active object '" + a[0] + "'";
    std::string why = LongPress(go, static_cast<float>(seconds), [&r] { r.Frames(1); });
    return why.empty() ? "" : "'" + a[0] + "' is " + why;
}

// The numbers are start x and y, end x and y, and seconds. All five are read before the drag
// begins, so a bad one moves nothing; coordinates may be negative, the time may not.
static std::string DragStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    double v[5];
    for (int i = 0; i < 5; ++i)
        if (!ParseNumber(a[static_cast<size_t>(i)], v[i]))
            return "expected a number, got '" + a[static_cast<size_t>(i)] + "'";
    if (v[4] < 0) return "expected a number of seconds, got '" + a[4] + "'";
    Drag({static_cast<float>(v[0]), static_cast<float>(v[1])},
         {static_cast<float>(v[2]), static_cast<float>(v[3])}, static_cast<float>(v[4]),
         [&r] { r.Frames(1); });
    return "";
}

// The factor stays in force for the steps that follow, as nothing here puts the old one back.
static std::string TimeScale(ScenarioRunner&, const std::vector<std::string>& a) {
    double factor;
    if (!ParseNumber(a[0], factor) || factor < 0) return "expected a factor of 0 or more, got '" + a[0] + "'";
    Time::set_timeScale(static_cast<float>(factor));
    return "";
}

static std::string InstantiateStep(ScenarioRunner&, const std::vector<std::string>& a) {
    auto asset = Resources::Load<TemplateAsset>(a[0]);
    if (!asset) return "no template '" + a[0] + "'";
    Transform* parent = nullptr;
    // The parent is optional and may be inactive. It is looked up before anything is built, so a
    // wrong path leaves no object behind.
    if (a.size() > 1) {
        GameObject* go = FindScenarioObject(a[1], false);
        if (!go) return "no object '" + a[1] + "'";
        parent = go->transform();
    }
    std::string error;
    return Instantiate(asset, parent, &error) ? "" : "the template does not build: " + error;
}

// Clip keys that sound now: the audio controller's pool by key, and any other playing source by
// the name of its clip (a built-in clip's name is its resource path, which is also its pool key).
static std::set<std::string> PlayingClipKeys() {
    std::set<std::string> keys;
    if (AudioController* controller = AudioController::Instance()) {
        for (const auto& [key, source] : controller->AudiosPool)
            if (AudioSource* s = source.Get(); s && s->isPlaying()) keys.insert(key);
    }
    // This pass can meet the pooled sources again. The set keeps one entry where the clip's name
    // equals the pool key, and both names where they differ, so a script may use either.
    for (AudioSource* s : FindObjectsOfType<AudioSource>())
        if (s->isPlaying() && s->clip) keys.insert(s->clip->name);
    return keys;
}

static std::string Listed(const std::set<std::string>& keys) {
    if (keys.empty()) return "nothing plays";
    std::string text = "playing:";
    for (const std::string& key : keys) text += " '" + key + "'";
    return text;
}

// The keys are gathered once, so the list in the message is the same one the check looked at.
static std::string ExpectPlaying(ScenarioRunner&, const std::vector<std::string>& a) {
    auto keys = PlayingClipKeys();
    return keys.count(a[0]) ? "" : "'" + a[0] + "' is not playing (" + Listed(keys) + ")";
}

static std::string ExpectNotPlaying(ScenarioRunner&, const std::vector<std::string>& a) {
    return PlayingClipKeys().count(a[0]) ? "'" + a[0] + "' is playing" : "";
}

static std::string Key(ScenarioRunner& r, const std::vector<std::string>& a) {
    KeyCode key = KeyCodeFromName(a[0]);
    if (key == KeyCode::None) return "unknown key '" + a[0] + "'";
    PressKey(key, [&r] { r.Frames(1); });
    return "";
}

// Looks at the active scene only; a scene loaded on top of it is a matter for `expect loaded`.
static std::string ExpectScene(ScenarioRunner&, const std::vector<std::string>& a) {
    std::string active = SceneManager::GetActiveSceneName();
    return active == a[0] ? "" : "the active scene is '" + active + "'";
}

// Loaded at all: the active scene or one on top of it.
static std::string ExpectLoaded(ScenarioRunner&, const std::vector<std::string>& a) {
    std::string loaded;
    for (Scene* scene : SceneManager::GetLoadedScenes()) {
        if (scene->name() == a[0]) return "";
        // The first name brings the space after "loaded:", the later ones a comma. With scenes A
        // and B the message ends in "(loaded: 'A', 'B')".
        loaded += (loaded.empty() ? " '" : ", '") + scene->name() + "'";
    }
    return "'" + a[0] + "' is not loaded (loaded:" + (loaded.empty() ? " none" : loaded) + ")";
}

// The chosen globe edition; a dataset name stored by an older version counts as its edition code.
static std::string ExpectEdition(ScenarioRunner&, const std::vector<std::string>& a) {
    const std::string stored = PlayerPrefs::GetString("EARTHTYPE", "");
    if (stored.empty()) return "no edition is chosen";
    return ARDataManager::TryFixName(stored) == a[0] ? "" : "the chosen edition is '" + stored + "'";
}

// Finds inactive objects too, so that the failure can tell a hidden object from a missing one. An
// object whose parent is inactive counts as inactive as well.
static std::string ExpectActive(ScenarioRunner&, const std::vector<std::string>& a) {
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    return go->activeInHierarchy() ? "" : "'" + a[0] + "' is inactive";
}

// The object must exist: a missing one fails here too, so a mistyped path does not pass as
// inactive.
static std::string ExpectInactive(ScenarioRunner&, const std::vector<std::string>& a) {
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    return go->activeInHierarchy() ? "'" + a[0] + "' is active" : "";
}

static std::string ExpectText(ScenarioRunner&, const std::vector<std::string>& a) {
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    Text* text = go->GetComponent<Text>();
    if (!text) return "'" + a[0] + "' has no Text";
    return text->text == a[1] ? "" : "the text is \"" + text->text + "\"";
}

static std::string ExpectPref(ScenarioRunner&, const std::vector<std::string>& a) {
    if (!PlayerPrefs::HasKey(a[0])) return "no stored preference '" + a[0] + "'";
    // HasKey has already shown that the key exists, so getting this unlikely default back means
    // that the value is not stored as text.
    std::string value = PlayerPrefs::GetString(a[0], "\x01");
    if (value == "\x01") {
        // Stored as a number: compare its text form.
        int i = PlayerPrefs::GetInt(a[0], 0);
        // An integer 3 reads as i = 3 and compares as "3", whether the float read gives 3 or falls
        // back to 0. A stored 2.5 equals no integer, so it takes the float form, which has six
        // decimals: the script has to say "2.500000".
        float f = PlayerPrefs::GetFloat(a[0], 0);
        value = (static_cast<float>(i) == f || f == 0) ? std::to_string(i) : std::to_string(f);
    }
    return value == a[1] ? "" : "the stored value is \"" + value + "\"";
}

static std::string ExpectFile(ScenarioRunner&, const std::vector<std::string>& a) {
    fs::path folder(Application::persistentDataPath());
    fs::path full = folder / a[0];
    // Joining an absolute path drops the folder altogether, and ".." climbs out of it; this check
    // turns down both.
    if (!IsLexicallyInside(folder, full)) return "the path must stay inside the data folder";
    // With an error code, exists does not throw, and a path that cannot be examined is reported as
    // no file.
    std::error_code ec;
    return fs::exists(full, ec) ? "" : "no file " + full.string();
}

// Stores text even when the value looks like a number, so code that reads the key as an integer or
// float is not served by this step.
static std::string PrefSet(ScenarioRunner&, const std::vector<std::string>& a) {
    PlayerPrefs::SetString(a[0], a[1]);
    return "";
}

// Prints all the lines the engine still keeps as recent, so a second `log` repeats those that are
// still there.
static std::string Log(ScenarioRunner& r, const std::vector<std::string>&) {
    for (const std::string& line : r.engine().Log().recent) r.out() << "log: " << line << "\n";
    r.out().flush();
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
    return "expected none, carrier or wifi, got '" + a[0] + "'";
}

static std::string ExpectDownloaded(ScenarioRunner&, const std::vector<std::string>& a) {
    return ModuleDownloader::IsCategoryDownloaded(a[0]) ? "" : "'" + a[0] + "' is not downloaded";
}

static std::string ExpectNotDownloaded(ScenarioRunner&, const std::vector<std::string>& a) {
    return ModuleDownloader::IsCategoryDownloaded(a[0]) ? "'" + a[0] + "' is downloaded" : "";
}

// What still keeps the downloads busy; empty when idle.
static std::string BusyWith() {
    std::string busy;
    // The service is only looked up here; when there is none, no bundle operation counts as busy.
    if (auto* state = Engine::Current().FindService<AssetBundles::AssetBundleManagerState>()) {
        if (!state->m_InProgressOperations.empty())
            busy += std::to_string(state->m_InProgressOperations.size()) + " bundle operation(s) in progress";
    }
    if (ModuleDownloader* downloader = ModuleDownloader::Instance();
        downloader && downloader->isDownloading) {
        if (!busy.empty()) busy += ", ";
        busy += "the module downloader is downloading '" + downloader->targetCategory + "'";
    }
    return busy;
}

// Ends as soon as the downloads are idle, with SECONDS as the upper limit. A quit request while
// they are busy is a failure here, unlike in `wait real`.
static std::string WaitIdle(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ParseNumber(a[0], seconds) || seconds < 0) return "expected a number of seconds, got '" + a[0] + "'";
    // Frames are paced by the wall clock so that transfers on the network thread can finish.
    const int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-9));
    auto next = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
        // Checked before each frame and once more after the last, so work that finishes in the
        // last frame still passes: 1 s runs up to 60 frames and checks up to 61 times. If idle at
        // the start, no frame runs, so a download that begins some frames after a tap needs a
        // `frames` step first.
        std::string busy = BusyWith();
        if (busy.empty()) return "";
        if (i >= frames || r.engine().QuitRequested()) return "still busy after " + a[0] + " s: " + busy;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        r.Frames(1);
    }
}

// The two numbers are the fewest and the most arguments, and they have to match what the handler
// indexes: InstantiateStep takes 1 to 2 and tests the size before it reads the second. A lower
// minimum than a handler needs would let it read past the end of its arguments.
void AddCoreVerbs(ScenarioRunner& r) {
    r.AddVerb("wait", {1, 1, "wait SECONDS", Wait});
    r.AddVerb("frames", {1, 1, "frames N", Frames});
    r.AddVerb("tap", {1, 1, "tap PATH", TapStep});
    r.AddVerb("wait real", {1, 1, "wait real SECONDS", WaitReal});
    r.AddVerb("longpress", {2, 2, "longpress PATH SECONDS", LongPressStep});
    r.AddVerb("drag", {5, 5, "drag X1 Y1 X2 Y2 SECONDS", DragStep});
    r.AddVerb("timescale", {1, 1, "timescale FACTOR", TimeScale});
    r.AddVerb("instantiate", {1, 2, "instantiate TEMPLATE [PARENT_PATH]", InstantiateStep});
    r.AddVerb("expect playing", {1, 1, "expect playing CLIP_KEY", ExpectPlaying});
    r.AddVerb("expect not-playing", {1, 1, "expect not-playing CLIP_KEY", ExpectNotPlaying});
    r.AddVerb("key", {1, 1, "key NAME", Key});
    r.AddVerb("expect scene", {1, 1, "expect scene NAME", ExpectScene});
    r.AddVerb("expect loaded", {1, 1, "expect loaded SCENE", ExpectLoaded});
    r.AddVerb("expect edition", {1, 1, "expect edition CODE", ExpectEdition});
    r.AddVerb("expect active", {1, 1, "expect active PATH", ExpectActive});
    r.AddVerb("expect inactive", {1, 1, "expect inactive PATH", ExpectInactive});
    r.AddVerb("expect text", {2, 2, "expect text PATH \"TEXT\"", ExpectText});
    r.AddVerb("expect pref", {2, 2, "expect pref KEY \"VALUE\"", ExpectPref});
    r.AddVerb("expect file", {1, 1, "expect file RELATIVE_PATH", ExpectFile});
    r.AddVerb("pref set", {2, 2, "pref set KEY \"VALUE\"", PrefSet});
    r.AddVerb("log", {0, 0, "log", Log});
    r.AddVerb("network", {1, 1, "network none|carrier|wifi", Network});
    r.AddVerb("expect downloaded", {1, 1, "expect downloaded CATEGORY", ExpectDownloaded});
    r.AddVerb("expect not-downloaded", {1, 1, "expect not-downloaded CATEGORY", ExpectNotDownloaded});
    r.AddVerb("wait-idle", {1, 1, "wait-idle SECONDS", WaitIdle});
}
