/*
 * Draws the debug log and a tracking badge over the window and lets two font buttons take mouse
 * clicks. The log's state lives in the DebugManager, so the toggle key, the buttons and the
 * drawing work on the same flags and font size. The overlay itself remembers just whether the last
 * left press was taken, which decides who gets the release.
 */
#include "desktop/DebugLogOverlay.h"

#include "app/DebugManager.h"
#include "desktop/SdlInput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/tracking/TrackingSdk.h"

void DebugLogOverlay::PlaceManager() {
    GameObject* go = GameObject::Create("DebugManager");
    Object::DontDestroyOnLoad(go);
    go->AddComponent<DebugManager>();
}

void DebugLogOverlay::Attach(Engine& engine) {
    engine.AddFrameHook(FramePhase::Render, [] {
        if (!Input::GetKeyDown(kToggleKey)) return;
        // The key flips one of the two flags that Visible needs; while dm_OpenDebugOut is off, the
        // log stays hidden either way.
        if (DebugManager* manager = DebugManager::instance())
            manager->dm_ShowLogInGUI = !manager->dm_ShowLogInGUI;
    });
}

bool DebugLogOverlay::Visible() {
    DebugManager* manager = DebugManager::instance();
    return manager && manager->dm_OpenDebugOut && manager->dm_ShowLogInGUI;
}

bool DebugLogOverlay::HandleEvent(const SDL_Event& event, const SdlInput& input) {
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return false;
    if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) return false;
    if (event.type == SDL_MOUSEBUTTONUP) {
        // The release follows its press wherever the pointer is now, even if the log was hidden in
        // between. Otherwise the app would see half a click.
        bool taken = m_pressTaken;
        m_pressTaken = false;
        return taken;
    }
    if (!Visible()) return false;
    DebugManager* manager = DebugManager::instance();
    Vector2 p = input.ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
    // Placed from the current font size on each press, because a click on a button changes that
    // size.
    DebugLogPass::Buttons buttons = DebugLogPass::Place(manager->fontsize, Screen::height());
    if (buttons.increase.Contains(p))
        manager->IncreaseFont();
    else if (buttons.decrease.Contains(p))
        manager->DecreaseFont();
    else
        return false;
    m_pressTaken = true;
    return true;
}

void DebugLogOverlay::Build(DrawList& out, FontLibrary& fonts, const TextLayout& layout) const {
    // Visible is true only with a manager, so the pointer below needs no check of its own.
    if (!Visible()) return;
    DebugManager* manager = DebugManager::instance();
    DebugLogPass::Build(manager->GuiLines(), manager->fontsize, Screen::width(), Screen::height(), layout,
                        fonts, out);
    DebugLogPass::BuildBadge(TrackingBadge(), manager->fontsize, Screen::width(), Screen::height(), fonts,
                             out);
}

std::string DebugLogOverlay::TrackingBadge() {
    if (!Engine::HasCurrent()) return "";
    std::vector<TrackableBehaviour*> targets =
        TrackerManager::Instance().GetStateManager().GetTrackableBehaviours();
    if (targets.empty()) return "";
    // The first found target in the list's order wins; the others are not mentioned.
    for (TrackableBehaviour* t : targets) {
        int s = t->CurrentStatus();
        if (!IsFoundStatus(s)) continue;
        const char* state = s == static_cast<int>(TrackableStatus::Detected)  ? "detected"
                            : s == static_cast<int>(TrackableStatus::Tracked) ? "tracked"
                                                                              : "extended tracked";
        return "AR " + t->TrackableName() + ": " + state;
    }
    return "AR: not found";
}
