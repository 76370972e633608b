// The module screen kit's scenario verbs: touches on models and where objects and cameras are.
#include <cstdio>

#include "kit/touch/TouchHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/scenario/Gestures.h"
#include "platform/scenario/ObjectPath.h"
#include "platform/scenario/ScenarioRunner.h"

// Reads args[first..first+count) as numbers; "" or what could not be read.
static std::string ParseNumbers(const std::vector<std::string>& a, size_t first, size_t count, double* out) {
    // The numbers are stored as they are read, so after a failure the earlier entries of out are
    // already written and callers return without using them. The caller must make sure that a
    // holds first + count entries.
    for (size_t i = 0; i < count; ++i)
        if (!ScenarioRunner::ParseNumber(a[first + i], out[i]))
            return "expected a number, got '" + a[first + i] + "'";
    return "";
}

// %g keeps six significant digits, so a distance of 3.7416574 reads 3.74166 in a failure message.
static std::string Text(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
    return buf;
}

static std::string Text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Returns an empty string for a point on the screen. The right and bottom edges are excluded: at
// 1280x720, x = 1279.5 is inside and x = 1280 is outside. The text starts at the bracket so that a
// caller can put its own words in front.
static std::string OffScreen(double x, double y) {
    if (x >= 0 && y >= 0 && x < Screen::width() && y < Screen::height()) return "";
    std::string where = "(";
    where += Text(x);
    where += ", ";
    where += Text(y);
    where += ") is outside the ";
    where += std::to_string(Screen::width());
    where += "x";
    where += std::to_string(Screen::height());
    return where + " screen";
}

// Checks run in argument order and the first failure is returned before any touch is made. The
// centre must be on the screen, but the finger distances are not compared with its size.
static std::string PinchStep(ScenarioRunner& r, const std::vector<std::string>& a) {
    double v[5];
    if (std::string why = ParseNumbers(a, 0, 5, v); !why.empty()) return why;
    if (std::string why = OffScreen(v[0], v[1]); !why.empty()) return "the centre " + why;
    if (v[2] < 0 || v[3] < 0) return "expected finger distances of 0 or more";
    if (v[4] < 0) return "expected a number of seconds, got '" + a[4] + "'";
    // The callback runs one scenario frame at a time, so the scene gets to see the gesture while
    // it is in progress.
    Pinch({static_cast<float>(v[0]), static_cast<float>(v[1])}, static_cast<float>(v[2]),
          static_cast<float>(v[3]), static_cast<float>(v[4]), [&r] { r.Frames(1); });
    return "";
}

static std::string TapWorld(ScenarioRunner& r, const std::vector<std::string>& a) {
    double v[2];
    if (std::string why = ParseNumbers(a, 0, 2, v); !why.empty()) return why;
    if (std::string why = OffScreen(v[0], v[1]); !why.empty()) return why;
    TapAt({static_cast<float>(v[0]), static_cast<float>(v[1])}, [&r] { r.Frames(1); });
    return "";
}

static std::string ExpectNear(ScenarioRunner&, const std::vector<std::string>& a) {
    double v[4];
    // a[0] is the object path, so reading starts at 1: the position comes from a[1] to a[3] and
    // the tolerance from a[4]. Bad numbers are therefore reported before a missing object.
    if (std::string why = ParseNumbers(a, 1, 4, v); !why.empty()) return why;
    if (v[3] < 0) return "expected a tolerance of 0 or more, got '" + a[4] + "'";
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    // The wanted position is narrowed to float like the transform's own, so a value such as 0.1
    // can match exactly even though its double differs.
    Vector3 want(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    Vector3 at = go->transform()->position();
    float off = Vector3::Distance(at, want);
    // The limit is inclusive, which lets a tolerance of 0 accept an exact match.
    if (off <= v[3]) return "";
    return "'" + a[0] + "' is at " + Text(at) + ", " + Text(off) + " from " + Text(want) + " (tolerance " +
           Text(v[3]) + ")";
}

static std::string ExpectCameraDistance(ScenarioRunner&, const std::vector<std::string>& a) {
    double v[2];
    if (std::string why = ParseNumbers(a, 1, 2, v); !why.empty()) return why;
    if (v[0] > v[1]) return "the minimum " + a[1] + " is above the maximum " + a[2];
    GameObject* go = FindScenarioObject(a[0], false);
    if (!go) return "no object '" + a[0] + "'";
    // The world origin is the default centre. A TouchHandler on the object replaces it with its
    // target, and a handler without a target fails the step instead of falling back to the origin.
    Vector3 centre = Vector3::zero();
    std::string from = "the world origin";
    if (auto* handler = go->GetComponent<TouchHandler>()) {
        if (!handler->tragetObject) return "'" + a[0] + "' has a TouchHandler without a tragetObject";
        centre = handler->tragetObject->position();
        from = "its tragetObject '" + handler->tragetObject->GetPath() + "'";
    }
    float distance = Vector3::Distance(go->transform()->position(), centre);
    // Both ends of the range count as inside, so equal limits ask for one exact distance.
    if (distance >= v[0] && distance <= v[1]) return "";
    return "'" + a[0] + "' is " + Text(distance) + " from " + from + ", outside [" + Text(v[0]) + ", " +
           Text(v[1]) + "]";
}

void RegisterKitVerbs() {
    // The two equal numbers fix the argument count that the step function relies on when it
    // indexes its arguments without checking the size.
    ScenarioRunner::Register("pinch",
                             {5, 5, "pinch CENTER_X CENTER_Y FROM_DISTANCE TO_DISTANCE SECONDS", PinchStep});
    ScenarioRunner::Register("tap-world", {2, 2, "tap-world X Y", TapWorld});
    ScenarioRunner::Register("expect near", {5, 5, "expect near PATH X Y Z TOLERANCE", ExpectNear});
    ScenarioRunner::Register(
        "expect camera-distance",
        {3, 3,
         "expect camera-distance PATH MIN MAX (from the TouchHandler's tragetObject on PATH, else from the "
         "world origin)",
         ExpectCameraDistance});
}
