/*
 * Gives the scenario runner steps that draw the window, judge its pixels or wait for a click in
 * it. Each step returns an empty string on success and otherwise the reason it failed. A step that
 * needs a picture asks the app first, lets the runner advance one frame, and then reads the result
 * from the app.
 */
#include "desktop/DesktopVerbs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "desktop/DesktopApp.h"
#include "desktop/TextContrast.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scenario/ObjectPath.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Button.h"

static std::string ScreenshotStep(ScenarioRunner& r, DesktopApp& app, const std::vector<std::string>& a) {
    // The request must come before the frame, as it applies to the next one drawn. The error is
    // read only after that frame.
    app.RequestScreenshot(a[0]);
    r.Frames(1);
    return app.screenshotError();
}

static std::string ExpectClick(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ScenarioRunner::ParseSeconds(a[1], seconds))
        return "expected a number of seconds, got '" + a[1] + "'";
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    Button* button = go->GetComponent<Button>();
    if (!button) return "'" + a[0] + "' has no Button";
    // Frames run between here and the removal of the listener, and the button may be destroyed in
    // one of them, so it is looked up again through this reference.
    Ref<Button> held = button;
    // Shared with the listener, so the flag stays valid even if the listener outlives this call.
    auto clicked = std::make_shared<bool>(false);
    int listener = button->onClick.AddListener([clicked] { *clicked = true; });
    // Said aloud so that a test driving the window knows when to click.
    r.out() << "globe: waiting for a click on '" << a[0] << "'\n";
    r.out().flush();
    // The limit is a number of frames at 60 to the second, not clock time: 20 s is 1200 frames,
    // and 0.01 s rounds up to 1. With 0 no frame runs and the step fails.
    int frames = static_cast<int>(std::ceil(seconds * 60.0));
    for (int i = 0; i < frames && !*clicked && !r.engine().QuitRequested(); ++i) r.Frames(1);
    if (Button* still = held.Get()) still->onClick.RemoveListener(listener);
    if (*clicked) {
        r.out() << "globe: '" << a[0] << "' was clicked\n";
        r.out().flush();
        return "";
    }
    return "'" + a[0] + "' was not clicked within " + a[1] + " s";
}

static std::string Ratio(double ratio) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", ratio);
    return buffer;
}

static std::string ExpectContrast(ScenarioRunner& r, DesktopApp& app, const std::vector<std::string>& a) {
    double min = 0;
    // A contrast ratio is 1 for two equal colours and cannot be lower, so a smaller minimum would
    // pass every text.
    if (!ScenarioRunner::ParseNumber(a[0], min) || min < 1)
        return "expected a contrast ratio of 1 or more, got '" + a[0] + "'";
    app.RequestFramePixels();
    r.Frames(1);
    std::vector<TextContrast> texts = TextContrastMeter::Measure(app.framePixels());
    // Lowest first, so front() is the worst text and the failures below are listed from worst to
    // best.
    std::sort(texts.begin(), texts.end(),
              [](const TextContrast& x, const TextContrast& y) { return x.ratio < y.ratio; });
    // A screen without text passes, and front() below needs at least one entry.
    if (texts.empty()) {
        r.out() << "globe: contrast: no text on the screen\n";
        return "";
    }
    // The lowest is said aloud, so that a run shows how much room is left.
    r.out() << "globe: contrast: " << texts.size() << " texts, lowest " << Ratio(texts.front().ratio) << " ('"
            << texts.front().path << "')\n";
    std::string low;
    // Compares the unrounded ratio, so with a minimum of 4.5 a text at 4.498 fails although it is
    // printed as 4.50.
    for (const TextContrast& t : texts)
        if (t.ratio < min) low += "\n  " + t.path + " \"" + t.text + "\": " + Ratio(t.ratio);
    return low.empty() ? "" : "texts below " + a[0] + ":1:" + low;
}

// Panels that only a server's answer or a long wait opens are shown directly for pictures of them.
static std::string ShowStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    // The frame after this lets the object take part in a drawn frame before the next step runs.
    go->SetActive(true);
    r.Frames(1);
    return "";
}

void AddDesktopVerbs(ScenarioRunner& runner, DesktopApp& app) {
    // The steps read a[0] and a[1] without checking, so the argument counts given here must agree
    // with what each one uses. The app is captured by reference and must outlive any run of these
    // steps.
    runner.AddVerb("screenshot",
                   {1, 1, "screenshot FILE", [&app](ScenarioRunner& r, const std::vector<std::string>& a) {
                        return ScreenshotStep(r, app, a);
                    }});
    runner.AddVerb("expect click", {2, 2, "expect click PATH SECONDS", ExpectClick});
    runner.AddVerb("expect contrast", {1, 1, "expect contrast MIN",
                                       [&app](ScenarioRunner& r, const std::vector<std::string>& a) {
                                           return ExpectContrast(r, app, a);
                                       }});
    runner.AddVerb("show", {1, 1, "show PATH", ShowStep});
}
