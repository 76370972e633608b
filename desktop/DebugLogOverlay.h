#pragma once
// The on-screen debug log in the window. It shows while a DebugManager is on and shows its lines
// (a scene may carry one; --debug-log places one for the run); F12 hides and shows it. Its "++"
// and "--" buttons take the clicks that land on them, so those do not reach the app below.
#include <SDL.h>

#include <string>

#include "desktop/gl/DebugLogPass.h"
#include "platform/input/KeyCode.h"

class DrawList;
class Engine;
class FontLibrary;
class SdlInput;
class TextLayout;

class DebugLogOverlay {
public:
    static constexpr KeyCode kToggleKey = KeyCode::F12;

    // Puts a DebugManager into the persistent scene. Call once the start scene has woken the global
    // object, which switches the engine log off as it wakes.
    static void PlaceManager();

    // Follows the toggle key every frame of `engine`.
    void Attach(Engine& engine);

    // Whether the log is drawn this frame.
    static bool Visible();

    // A left-button press or release at window coordinates: true when one of the buttons takes it
    // (a release only after the press was taken).
    bool HandleEvent(const SDL_Event& event, const SdlInput& input);

    // Also the tracking state in a corner badge: the first found target and its state, else "not
    // found"; nothing outside AR scenes (no target of an active dataset).
    void Build(DrawList& out, FontLibrary& fonts, const TextLayout& layout) const;
    static std::string TrackingBadge();

private:
    bool m_pressTaken = false;
};
