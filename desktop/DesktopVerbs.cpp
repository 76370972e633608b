#include "desktop/DesktopVerbs.h"

#include <cmath>
#include <memory>

#include "desktop/DesktopApp.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scenario/ObjectPath.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Button.h"

static std::string ScreenshotStep(ScenarioRunner& r, DesktopApp& app, const std::vector<std::string>& a) {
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
    Ref<Button> held = button;
    auto clicked = std::make_shared<bool>(false);
    int listener = button->onClick.AddListener([clicked] { *clicked = true; });
    // Said aloud so that a test driving the window knows when to click.
    r.out() << "globe: waiting for a click on '" << a[0] << "'\n";
    r.out().flush();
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

void AddDesktopVerbs(ScenarioRunner& runner, DesktopApp& app) {
    runner.AddVerb("screenshot",
                   {1, 1, "screenshot FILE", [&app](ScenarioRunner& r, const std::vector<std::string>& a) {
                        return ScreenshotStep(r, app, a);
                    }});
    runner.AddVerb("expect click", {2, 2, "expect click PATH SECONDS", ExpectClick});
}
