// The countries screen's scenario verb: a tap on a flag marker of the globe wherever the turn of
// the globe has put it, as tap-world taps a screen point.
#include "modules/state/StateMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/render/Camera.h"
#include "platform/scenario/Gestures.h"
#include "platform/scenario/ScenarioRunner.h"

static std::string TapMarker(ScenarioRunner& r, const std::vector<std::string>& a) {
    StateMarkers* markers = FindObjectOfType<StateMarkers>();
    if (!markers) return "no flag markers in the scene";
    Transform* marker = markers->transform()->Find(a[0]);
    if (!marker) return "no marker '" + a[0] + "'";
    if (!marker->gameObject()->activeInHierarchy())
        return "the marker '" + a[0] + "' is not shown (far side?)";
    Transform* flag = marker->Find("flag");
    Camera* camera = Camera::main();
    if (!flag || !camera) return "the marker '" + a[0] + "' has no flag, or there is no main camera";
    Vector3 at = camera->WorldToScreenPoint(flag->position());
    if (at.z <= 0 || at.x < 0 || at.y < 0 || at.x >= Screen::width() || at.y >= Screen::height())
        return "the marker '" + a[0] + "' is off the screen";
    TapAt({at.x, at.y}, [&r] { r.Frames(1); });
    return "";
}

void RegisterStateVerbs() {
    ScenarioRunner::Register("tap-marker",
                             {1, 1, "tap-marker NAME (the flag of the globe's marker NAME)", TapMarker});
}
