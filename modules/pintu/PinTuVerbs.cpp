// The map puzzle's scenario verb: `place PIECE SECONDS` scrolls the current list until the piece
// shows, then drags it (drag-from) onto its slot's place on the screen.
#include "modules/pintu/PTListItem.h"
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

// Returns an empty string on success, otherwise the reason for the failure. The lookups run from
// the screen down to the piece, so a missing puzzle is reported as such and not as a missing
// piece.
static std::string Place(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ScenarioRunner::ParseSeconds(a[1], seconds))
        return "expected a number of seconds, got '" + a[1] + "'";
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
        // Brings the layout up to date with the last scroll step before the piece is measured.
        Canvas::ForceUpdateCanvases();
        Vector2 at = EventSystem::ScreenCenterOf(item->gameObject());
        Camera* cam = RectTransformUtility::EventCameraFor(view);
        if (RectTransformUtility::RectangleContainsScreenPoint(view, at, cam)) break;
        Vector2 middle = RectTransformUtility::WorldToScreenPoint(cam, view->position());
        // Ends any leftover glide, so that only the step below moves the list.
        list->StopMovement();
        // Screen y grows upwards. With the view's middle at 400, a piece at 150 lies below it and
        // scrolls by +120, one at 700 by -120. At most 100 steps are made, 12000 units in all, and
        // the drag is then tried even if the piece is still out of view.
        list->ScrollBy({0, at.y < middle.y ? 120.0f : -120.0f});
        r.Frames(1);
    }
    // The slot is a sprite in the scene, not part of the canvas, so the main camera gives its
    // place on the screen.
    Vector3 target = camera->WorldToScreenPoint(slot->transform()->position());
    // The hold of 0.15 seconds must stay longer than PTListItem::kPressDelay, 0.1 seconds. With a
    // shorter one the pointer would move off before the drag layer has taken the picture.
    std::string why = DragFrom(item->gameObject(), {target.x, target.y}, kHold, static_cast<float>(seconds),
                               [&r] { r.Frames(1); });
    return why.empty() ? "" : "'" + a[0] + "' is " + why;
}

// Placed: the list item is marked and its slot shows on the map.
static std::string Placed(const std::string& piece, bool& placed) {
    // The return value tells only whether the piece could be looked up; `placed` is set just when
    // it is empty.
    auto* ui = FindObjectOfType<PingTuUI>();
    ScrollRect* list = ui ? ui->CurrentList() : nullptr;
    PTMap* map = ui ? ui->CurrentMap() : nullptr;
    Transform* item = list && list->content ? list->content->Find(piece) : nullptr;
    SpriteRenderer* slot = map ? map->SlotOf(piece) : nullptr;
    if (!item || !slot) return "the puzzle has no piece '" + piece + "'";
    auto* listItem = item->gameObject()->GetComponent<PTListItem>();
    // Both signs are needed. Once ShowFullMap has faded the slots out they are disabled, and from
    // then on a piece no longer counts as placed.
    placed = listItem && listItem->IsEmitted() && slot->enabled();
    return "";
}

static std::string ExpectPlaced(ScenarioRunner&, const std::vector<std::string>& a) {
    bool placed = false;
    std::string why = Placed(a[0], placed);
    // A failed lookup comes before the verdict.
    return !why.empty() ? why : placed ? "" : "'" + a[0] + "' is not in its place";
}

static std::string ExpectUnplaced(ScenarioRunner&, const std::vector<std::string>& a) {
    bool placed = false;
    std::string why = Placed(a[0], placed);
    // A misspelt piece fails here too, instead of passing as unplaced.
    return !why.empty() ? why : placed ? "'" + a[0] + "' is in its place" : "";
}

static std::string ExpectFullMap(ScenarioRunner&, const std::vector<std::string>&) {
    auto* ui = FindObjectOfType<PingTuUI>();
    PTMap* map = ui ? ui->CurrentMap() : nullptr;
    if (!map) return "no puzzle is shown";
    if (!map->fullmap || !map->fullmap->enabled()) return "the full map is not shown";
    // ShowFullMap switches the full picture on at once but the slots off only after their fade of
    // 0.56 seconds, so this check fails until the fade is over.
    for (const Ref<SpriteRenderer>& slot : map->parts)
        if (slot && slot->enabled())
            return "the piece '" + slot->gameObject()->name + "' still covers the full map";
    return "";
}

void RegisterPinTuVerbs() {
    // The handlers read a[0] and a[1] without checking the size, so the counts given here must
    // match what each one reads: two for `place`, one for the piece checks, none for the full map.
    ScenarioRunner::Register("place", {2, 2, "place PIECE SECONDS", Place});
    ScenarioRunner::Register("expect placed", {1, 1, "expect placed PIECE", ExpectPlaced});
    ScenarioRunner::Register("expect unplaced", {1, 1, "expect unplaced PIECE", ExpectUnplaced});
    ScenarioRunner::Register("expect full-map", {0, 0, "expect full-map", ExpectFullMap});
}
