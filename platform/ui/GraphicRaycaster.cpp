/*
 * Collects the graphics under a screen point by walking a canvas's object tree in draw order.
 * RaycastCanvas settles the camera and options and hands them to a Walk, whose Visit recurses from
 * the canvas down. The blocked state travels by value, so one sibling can't affect another, while
 * the draw counter and the hits are shared by the whole walk. The hits are then sorted and
 * appended to the caller's list, which lets RaycastAll gather several canvases in one.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>

#include "platform/core/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransformUtility.h"

GLOBE_REGISTER(GraphicRaycaster,
               [](auto& t) { t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics); });

namespace {

struct Walk {
    Canvas* canvas;
    Camera* cam;
    Vector2 point;
    bool ignoreReversed;
    int drawIndex = 0;
    std::vector<RaycastResult> hits;

    void Visit(Transform* t, bool blocked) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // A group with ignoreParentGroups drops the inherited state before its own flag
            // counts: under a blocked parent, such a group with blocksRaycasts set makes its
            // subtree hittable again.
            blocked = (g->ignoreParentGroups ? false : blocked) || !g->blocksRaycasts;
        }
        for (auto& c : go->Components()) {
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
            // A refusal ends the visit before the object's own graphics and its children, so a
            // mask cuts off its whole subtree.
            if (filter && c->enabled() && !filter->IsRaycastLocationValid(point, cam)) return;
        }
        for (Graphic* g : go->GetComponents<Graphic>()) {
            // Counted before the tests below, so a skipped graphic still uses up a number: with
            // the middle one of three disabled, the others get 0 and 2.
            int depth = drawIndex++;
            if (blocked || !g->enabled() || !g->raycastTarget || g->canvasRenderer().cull) continue;
            RectTransform* rt = g->rectTransform();
            Vector3 world;
            if (!rt || !RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, point, cam, world))
                continue;
            Vector3 local = rt->InverseTransformPoint(world);
            if (!g->Raycast({local.x, local.y})) continue;
            if (ignoreReversed && cam) {
                Vector3 facing = rt->rotation() * Vector3::forward();
                // A graphic turned 90 degrees or more from the camera's view direction counts as
                // reversed, edge-on included. Without a camera the test does not apply.
                if (Vector3::Dot(facing, cam->transform()->forward()) <= 0) continue;
            }
            RaycastResult r;
            r.gameObject = go;
            r.graphic = g;
            r.canvas = canvas;
            r.sortingOrder = canvas->sortingOrder;
            r.depth = depth;
            r.screenPosition = point;
            r.worldPosition = world;
            r.distance = cam ? Vector3::Distance(cam->transform()->position(), world) : 0;
            hits.push_back(r);
        }
        for (Transform* child : t->Children()) Visit(child, blocked);
    }
};

// Whether the groups above the canvas (outside it) block it as a whole.
bool BlockedAbove(Canvas* canvas) {
    Transform* p = canvas->transform()->parent();
    return p && !CanvasGroup::CombinedFor(p->gameObject()).blocksRaycasts;
}

}  // namespace

void GraphicRaycaster::RaycastCanvas(Canvas* canvas, Vector2 screenPoint, std::vector<RaycastResult>& out) {
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    GraphicRaycaster* raycaster = canvas->GetComponent<GraphicRaycaster>();
    if (raycaster && !raycaster->enabled()) return;
    Camera* cam = canvas->EventCamera();
    if (canvas->renderMode == RenderMode::WorldSpace && !cam) return;
    Walk walk{canvas, cam, screenPoint, raycaster ? raycaster->ignoreReversedGraphics : true};
    // Visit starts at the canvas itself, so groups on its ancestors have to be passed in as the
    // initial state.
    walk.Visit(canvas->transform(), BlockedAbove(canvas));
    // Later drawn means higher depth, so descending order puts the top-most graphic first.
    std::stable_sort(walk.hits.begin(), walk.hits.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    out.insert(out.end(), walk.hits.begin(), walk.hits.end());
}

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> out;
    for (Canvas* c : Canvas::ActiveRootCanvases()) RaycastCanvas(c, screenPoint, out);
    return out;
}
