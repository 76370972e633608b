// The verbs of the platform: time, gestures, keys, scenes, objects, texts, files and the log.
#include <cmath>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/PathInside.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/KeyCode.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/scenario/Gestures.h"
#include "platform/scenario/ObjectPath.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/tracking/camera/CameraFeed.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace fs = std::filesystem;

// Like the other steps here, it answers "" for success and otherwise the reason the step failed.
// The steps index `a` without checking its size, relying on the argument counts given at
// registration.
static std::string Wait(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ScenarioRunner::ParseSeconds(a[0], seconds))
        return "expected a number of seconds, got '" + a[0] + "'";
    r.Frames(ScenarioRunner::FramesFor(seconds));
    return "";
}

// A whole number of 0 or more.
static bool ParseCount(const std::string& word, int& count) {
    double n;
    // "2.5" fails the floor test and "-1" the sign test. The upper bound keeps the cast below
    // within the range of int.
    if (!ScenarioRunner::ParseNumber(word, n) || n < 0 || n != std::floor(n) || n > 1e9) return false;
    count = static_cast<int>(n);
    return true;
}

static std::string Frames(ScenarioRunner& r, const std::vector<std::string>& a) {
    int n;
    if (!ParseCount(a[0], n)) return "expected a whole number of frames, got '" + a[0] + "'";
    r.Frames(n);
    return "";
}

static std::string TapStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    // Only active objects are looked for, so an object that exists but is inactive is reported as
    // not there.
    GameObject* go = FindScenarioObject(a[0], true);
    if (!go) return "no active object '" + a[0] + "'";
    // A tap that goes through takes three frames: the press, the release and one for the ended
    // touch to clear. A covered target takes none.
    std::string why = Tap(go, [&r] { r.Frames(1); });
    return why.empty() ? "" : "'" + a[0] + "' is " + why;
}

// Switches the run's camera source; a source that does not open fails the step (none is then in use).
static std::string CameraStep(ScenarioRunner&, const std::vector<std::string>& a) {
    std::string error;
    // On failure the feed's own error text becomes the reason for the step.
    return CameraFeed::Use(a[0], error) ? "" : error;
}

static std::string WaitReal(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ScenarioRunner::ParseSeconds(a[0], seconds))
        return "expected a number of seconds, got '" + a[0] + "'";
    // Game time still moves 1/60 s a frame; the wall clock is what lets network answers arrive.
    r.RealTimeFrames(ScenarioRunner::FramesFor(seconds));
    return "";
}

static std::string LongPressStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    // The number is checked before the object is looked up, so a bad duration is reported even
    // when the path is wrong too.
    if (!ScenarioRunner::ParseSeconds(a[1], seconds))
        return "expected a number of seconds, got '" + a[1] + "'";
    GameObject* go = FindScenarioObject(a[0], true);
    if (!go) return "no active object '" + a[0] + "'";
    // A hold of 1 s runs 63 frames: one for the press, 60 held and two after the lift.
    std::string why = LongPress(go, static_cast<float>(seconds), [&r] { r.Frames(1); });
    return why.empty() ? "" : "'" + a[0] + "' is " + why;
}

static std::string DragStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    // The values are X1, Y1, X2, Y2 and the duration. Coordinates may be negative; only the
    // duration is checked for its sign.
    double v[5];
    for (int i = 0; i < 5; ++i)
        if (!ScenarioRunner::ParseNumber(a[static_cast<size_t>(i)], v[i]))
            return "expected a number, got '" + a[static_cast<size_t>(i)] + "'";
    if (v[4] < 0) return "expected a number of seconds, got '" + a[4] + "'";
    // The points are screen pixels and no target is checked, so the drag acts on whatever lies
    // under its start. Over 2 s it runs 123 frames: the press, 120 moves and two after the lift.
    Drag({static_cast<float>(v[0]), static_cast<float>(v[1])},
         {static_cast<float>(v[2]), static_cast<float>(v[3])}, static_cast<float>(v[4]),
         [&r] { r.Frames(1); });
    return "";
}

// A finger rests this long on the object before it moves, as one does to pick something up.
static constexpr float kDragFromHold = 0.15f;

static std::string DragFromStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    double v[3];
    // The numbers start after the path, so `v[i]` comes from `a[i + 1]` and the duration `v[2]` is
    // `a[3]`.
    for (int i = 0; i < 3; ++i)
        if (!ScenarioRunner::ParseNumber(a[size_t(i) + 1], v[i]))
            return "expected a number, got '" + a[size_t(i) + 1] + "'";
    if (v[2] < 0) return "expected a number of seconds, got '" + a[3] + "'";
    GameObject* go = FindScenarioObject(a[0], true);
    if (!go) return "no active object '" + a[0] + "'";
    // The hold of 0.15 s adds 9 still frames after the press frame before the first move. If the
    // object's centre is covered, no touch is fed and the answer names what is on top.
    std::string why = DragFrom(go, {static_cast<float>(v[0]), static_cast<float>(v[1])}, kDragFromHold,
                               static_cast<float>(v[2]), [&r] { r.Frames(1); });
    return why.empty() ? "" : "'" + a[0] + "' is " + why;
}

static std::string TimeScale(ScenarioRunner&, const std::vector<std::string>& a) {
    double factor;
    if (!ScenarioRunner::ParseNumber(a[0], factor) || factor < 0)
        return "expected a factor of 0 or more, got '" + a[0] + "'";
    // The factor stays in force after this step, as nothing here puts the old one back. Zero is
    // accepted.
    Time::set_timeScale(static_cast<float>(factor));
    return "";
}

static std::string InstantiateStep(ScenarioRunner&, const std::vector<std::string>& a) {
    auto asset = Resources::Load<TemplateAsset>(a[0]);
    if (!asset) return "no template '" + a[0] + "'";
    Transform* parent = nullptr;
    // The parent is optional; without one the template is built with a null parent.
    if (a.size() > 1) {
        // An inactive parent is accepted too, so an object can be added under a part of the scene
        // that is hidden.
        GameObject* go = FindScenarioObject(a[1], false);
        if (!go) return "no object '" + a[1] + "'";
        parent = go->transform();
    }
    std::string error;
    return Instantiate(asset, parent, &error) ? "" : "the template does not build: " + error;
}

static std::string Key(ScenarioRunner& r, const std::vector<std::string>& a) {
    KeyCode key = KeyCodeFromName(a[0]);
    // KeyCode::None stands for a name that is not known, so it cannot be pressed from a script.
    if (key == KeyCode::None) return "unknown key '" + a[0] + "'";
    // Two frames run, one with the key down and one after its release, so code that polls either
    // state gets a frame to see it.
    PressKey(key, [&r] { r.Frames(1); });
    return "";
}

static std::string ExpectScene(ScenarioRunner&, const std::vector<std::string>& a) {
    std::string active = SceneManager::GetActiveSceneName();
    return active == a[0] ? "" : "the active scene is '" + active + "'";
}

// Loaded at all: the active scene or one on top of it.
static std::string ExpectLoaded(ScenarioRunner&, const std::vector<std::string>& a) {
    std::string loaded;
    // Names are gathered on the way to a match, so a failure can list what was there, as in
    // (loaded: 'Start', 'Menu').
    for (Scene* scene : SceneManager::GetLoadedScenes()) {
        if (scene->name() == a[0]) return "";
        loaded += (loaded.empty() ? " '" : ", '") + scene->name() + "'";
    }
    return "'" + a[0] + "' is not loaded (loaded:" + (loaded.empty() ? " none" : loaded) + ")";
}

static std::string ExpectActive(ScenarioRunner&, const std::vector<std::string>& a) {
    // Inactive objects are included in the search so that a failure can tell an inactive object
    // from a missing one.
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    return go->activeInHierarchy() ? "" : "'" + a[0] + "' is inactive";
}

static std::string ExpectInactive(ScenarioRunner&, const std::vector<std::string>& a) {
    // A missing object fails this step rather than passing as inactive. An active match wins the
    // search, so with two objects of the same name, one of them active, the step fails.
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    return go->activeInHierarchy() ? "'" + a[0] + "' is active" : "";
}

static std::string ExpectAbsent(ScenarioRunner&, const std::vector<std::string>& a) {
    // An inactive object still counts as existing; the step passes only when no loaded scene has a
    // match of either kind.
    return FindScenarioObject(a[0], false) ? "'" + a[0] + "' exists" : "";
}

// The Text of the object at `path`; null with the reason in `why`.
static Text* FindText(const std::string& path, std::string& why) {
    // Inactive objects are searched as well, so a text can be checked while it is hidden.
    GameObject* go = FindScenarioObject(path, false);
    if (!go) {
        why = "no object '" + path + "'";
        return nullptr;
    }
    Text* text = go->GetComponent<Text>();
    if (!text) why = "'" + path + "' has no Text";
    return text;
}

static std::string ExpectText(ScenarioRunner&, const std::vector<std::string>& a) {
    std::string why;
    Text* text = FindText(a[0], why);
    if (!text) return why;
    // The comparison is exact, including case and spaces, and a failure quotes the text found.
    return text->text == a[1] ? "" : "the text is \"" + text->text + "\"";
}

static std::string ScrollStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    double dy;
    if (!ScenarioRunner::ParseNumber(a[1], dy)) return "expected a number of pixels, got '" + a[1] + "'";
    GameObject* go = FindScenarioObject(a[0], true);
    if (!go) return "no active object '" + a[0] + "'";
    auto* scroll = go->GetComponent<ScrollRect>();
    if (!scroll) return "'" + a[0] + "' has no ScrollRect";
    // Checked here because ScrollBy is called directly below, not reached through an input event.
    if (!scroll->isActiveAndEnabled()) return "the ScrollRect of '" + a[0] + "' is disabled";
    RectTransform* view = scroll->viewRect();
    if (!scroll->content || !view) return "the ScrollRect of '" + a[0] + "' has no content";
    // Layout changes still pending are applied first, so the viewport is measured and the content
    // moved from up-to-date positions.
    Canvas::ForceUpdateCanvases();
    // Screen pixels into the viewport's units, which the content moves in: a positive DY moves the
    // content up, as a finger dragging it up would, and shows what lies further down.
    Camera* cam = RectTransformUtility::EventCameraFor(view);
    Vector2 centre = RectTransformUtility::WorldToScreenPoint(cam, view->position());
    // Both points are taken into the viewport's local space, and their difference is the scroll
    // distance. On a canvas drawn at twice its units, a DY of 100 pixels becomes 50 units.
    Vector2 from, to;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(view, centre, cam, from) ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(
            view, centre + Vector2{0, static_cast<float>(dy)}, cam, to))
        return "'" + a[0] + "' is not facing the screen";
    // Any glide left from an earlier gesture is ended first, so that it does not add to the
    // distance asked for.
    scroll->StopMovement();
    scroll->ScrollBy(to - from);
    // One frame lets the rest of the UI react to the new position before the next step looks at
    // it.
    r.Frames(1);
    return "";
}

// The lines as the Text lays them out at its current width, font and size.
static std::string ExpectLines(ScenarioRunner&, const std::vector<std::string>& a) {
    int expected;
    if (!ParseCount(a[1], expected)) return "expected a whole number of lines, got '" + a[1] + "'";
    std::string why;
    Text* text = FindText(a[0], why);
    if (!text) return why;
    // The count comes from the layout, so a long line that wraps counts as several.
    int count = text->lineCount();
    if (count == expected) return "";
    return "'" + a[0] + "' is laid out in " + std::to_string(count) + (count == 1 ? " line" : " lines") +
           ", not " + a[1];
}

static std::string ExpectCount(ScenarioRunner&, const std::vector<std::string>& a) {
    int expected;
    if (!ParseCount(a[1], expected)) return "expected a whole number of children, got '" + a[1] + "'";
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    // Inactive children are counted too, since a transform's child count does not depend on
    // activity.
    int count = go->transform()->childCount();
    if (count == expected) return "";
    return "'" + a[0] + "' has " + std::to_string(count) + (count == 1 ? " child" : " children") + ", not " +
           a[1];
}

static std::string ExpectFile(ScenarioRunner&, const std::vector<std::string>& a) {
    fs::path folder(Application::persistentDataPath());
    // Joining with an absolute path replaces the folder altogether, and ".." can climb out of it.
    // The test below therefore looks at the joined path, before the disk is touched.
    fs::path full = folder / a[0];
    if (!IsLexicallyInside(folder, full)) return "the path must stay inside the data folder";
    std::error_code ec;
    // With `ec` given, a failed lookup does not throw; it answers false and reads as a missing
    // file.
    return fs::exists(full, ec) ? "" : "no file " + full.string();
}

static std::string Log(ScenarioRunner& r, const std::vector<std::string>&) {
    // The lines are printed but not removed, so a later `log` step can show the same ones again.
    for (const std::string& line : r.engine().Log().recent) r.out() << "log: " << line << "\n";
    r.out().flush();
    return "";
}

// The scenario library's entry in the engine start's registrations: it has verbs, no types.
void RegisterTrackingVerbs();

// Each entry gives the fewest and most arguments, the usage text and the function. The minimum
// must cover each index the function reads unconditionally: `drag` reads `a[0]` to `a[4]` and so
// needs 5.
void RegisterScenarioTypes() {
    RegisterTrackingVerbs();
    ScenarioRunner::Register("wait", {1, 1, "wait SECONDS", Wait});
    ScenarioRunner::Register("frames", {1, 1, "frames N", Frames});
    ScenarioRunner::Register("tap", {1, 1, "tap PATH", TapStep});
    ScenarioRunner::Register("wait real", {1, 1, "wait real SECONDS", WaitReal});
    ScenarioRunner::Register("camera", {1, 1, "camera FILE|none", CameraStep});
    ScenarioRunner::Register("longpress", {2, 2, "longpress PATH SECONDS", LongPressStep});
    ScenarioRunner::Register("drag", {5, 5, "drag X1 Y1 X2 Y2 SECONDS", DragStep});
    ScenarioRunner::Register("drag-from", {4, 4, "drag-from PATH X Y SECONDS", DragFromStep});
    ScenarioRunner::Register("timescale", {1, 1, "timescale FACTOR", TimeScale});
    // The only verb here whose two counts differ; InstantiateStep checks the size before it reads
    // the parent.
    ScenarioRunner::Register("instantiate", {1, 2, "instantiate TEMPLATE [PARENT_PATH]", InstantiateStep});
    ScenarioRunner::Register("key", {1, 1, "key NAME", Key});
    ScenarioRunner::Register("expect scene", {1, 1, "expect scene NAME", ExpectScene});
    ScenarioRunner::Register("expect loaded", {1, 1, "expect loaded SCENE", ExpectLoaded});
    ScenarioRunner::Register("expect active", {1, 1, "expect active PATH", ExpectActive});
    ScenarioRunner::Register("expect inactive", {1, 1, "expect inactive PATH", ExpectInactive});
    ScenarioRunner::Register("expect absent", {1, 1, "expect absent PATH", ExpectAbsent});
    ScenarioRunner::Register("expect text", {2, 2, "expect text PATH \"TEXT\"", ExpectText});
    ScenarioRunner::Register("expect lines", {2, 2, "expect lines PATH N", ExpectLines});
    ScenarioRunner::Register("expect file", {1, 1, "expect file RELATIVE_PATH", ExpectFile});
    ScenarioRunner::Register("expect count", {2, 2, "expect count PATH N", ExpectCount});
    ScenarioRunner::Register("log", {0, 0, "log", Log});
    ScenarioRunner::Register("scroll", {2, 2, "scroll PATH DY", ScrollStep});
}
