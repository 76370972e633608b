// The map puzzle's scenario verb: `place PIECE SECONDS` scrolls the current list until the piece
// shows, then drags it (drag-from) onto its slot's place on the screen.
#include "modules/pintu/PTMap.h"
#include "modules/pintu/PingTuUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/scenario/Gestures.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/ScrollRect.h"

// Rests on the piece as `drag-from` does.
static constexpr float kHold = 0.15f;

static std::string Place(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ScenarioRunner::ParseSeconds(a[1], seconds)) return "expected a number of seconds, got '" + a[1] + "'";
    auto* ui = FindObjectOfType<PingTuUI>();
    ScrollRect* list = ui ? ui->CurrentList() : nullptr;
    PTMap* map = ui ? ui->CurrentMap() : nullptr;
    if (!list || !map || !list->content) return "no puzzle is shown";
    Transform* item = list->content->Find(a[0]);
    SpriteRenderer* slot = map->SlotOf(a[0]);
    Camera* camera = Camera::main();
    if (!item || !slot || !camera) return "the puzzle has no piece '" + a[0] + "'";
    RectTransform* view = list->viewRect();
    // Scrolls a row's height at a time towards the piece, until its centre is in the list's view.
    for (int i = 0; i < 100; ++i) {
        Canvas::ForceUpdateCanvases();
        Vector2 at = EventSystem::ScreenCenterOf(item->gameObject());
        Camera* cam = RectTransformUtility::EventCameraFor(view);
        if (RectTransformUtility::RectangleContainsScreenPoint(view, at, cam)) break;
        Vector2 middle = RectTransformUtility::WorldToScreenPoint(cam, view->position());
        list->StopMovement();
        list->ScrollBy({0, at.y < middle.y ? 120.0f : -120.0f});
        r.Frames(1);
    }
    Vector3 target = camera->WorldToScreenPoint(slot->transform()->position());
    std::string why = DragFrom(item->gameObject(), {target.x, target.y}, kHold, static_cast<float>(seconds),
                               [&r] { r.Frames(1); });
    return why.empty() ? "" : "'" + a[0] + "' is " + why;
}

void RegisterPinTuVerbs() {
    ScenarioRunner::Register("place", {2, 2, "place PIECE SECONDS", Place});
}
