/*
 * Fits root canvases to the screen or to a camera's view and keeps a list of the enabled ones for
 * each engine. The first canvas enabled hooks ForceUpdateCanvases into the render phase, which
 * calls UpdateLayout on each active root. That sizes a screen-space canvas first and then runs the
 * layout groups, which work within that size. Nested canvases stay in the list but are passed over
 * while an enabled canvas lies above them.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Screen.h"
#include "platform/core/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/LayoutRebuilder.h"

namespace {

// Enabled canvases of this engine, in the order they were enabled.
struct CanvasList : EngineService {
    std::vector<Ref<Canvas>> canvases;
    // Last number handed out by OnEnable; it keeps growing, so enabling a canvas again moves it in
    // front of its equals.
    uint64_t serial = 0;
    // Stays set when canvases are disabled, so the frame hook is added once per engine.
    bool layoutHooked = false;
};

// Sort key where lower is nearer the top; a value outside the enum ranks with world space.
int ModeRank(RenderMode mode) {
    switch (mode) {
        case RenderMode::ScreenSpaceOverlay:
            return 0;
        case RenderMode::ScreenSpaceCamera:
            return 1;
        case RenderMode::WorldSpace:
            return 2;
    }
    return 2;
}

}  // namespace

GLOBE_REGISTER(Canvas, [](auto& t) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("worldCamera", &Canvas::worldCamera);
    t.Field("planeDistance", &Canvas::planeDistance);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
    t.template Property<float>(
        "scaleFactor", [](const Canvas& c) { return c.scaleFactor(); },
        [](Canvas& c, const float& v) { c.set_scaleFactor(v); });
});

void Canvas::set_scaleFactor(float value) {
    // Written as a negation so that NaN is refused too. A refused value leaves the old factor in
    // place.
    if (!(value > 0)) {
        Debug::LogError("[Canvas] scale factor must be positive: " + std::to_string(value));
        return;
    }
    m_scaleFactor = value;
}

// Looks only at ancestors with an enabled canvas. Its own enabled state plays no part, so
// ActiveRootCanvases tests that separately.
bool Canvas::isRootCanvas() const {
    Transform* t = transform();
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

// Overwrites root on the way up, so the topmost enabled canvas wins; with none above, the canvas
// returns itself.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* p = transform() ? transform()->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

// A camera canvas gets null when its world camera is inactive, while a world-space canvas gets its
// world camera whatever its state.
Camera* Canvas::EventCamera() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (renderMode == RenderMode::ScreenSpaceCamera) return DrawCamera();
    if (Camera* cam = worldCamera.Get()) return cam;
    return Camera::main();
}

Camera* Canvas::DrawCamera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    Camera* cam = worldCamera.Get();
    return cam && cam->isActiveAndEnabled() ? cam : nullptr;
}

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) return;
    if (renderMode != RenderMode::WorldSpace) FitToScreen();
    LayoutRebuilder::RebuildIfChanged(transform());
}

void Canvas::FitToScreen() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Camera* cam = DrawCamera();
    Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (cam) screen = cam->pixelRect().size();
    // The scaler works from the camera's pixel rectangle when there is one, so a camera covering
    // half the screen scales against that half.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        m_scaleFactor = scaler->ComputeScaleFactor(screen);
    float s = m_scaleFactor > 0 ? m_scaleFactor : 1.0f;
    Vector2 size = screen / s;
    // With a centred pivot, the position set below is the middle of the rectangle, which then
    // reaches equally far to opposite edges.
    rt->pivot = {0.5f, 0.5f};
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->sizeDelta = size;
    rt->SetRootSize(size);
    // Screen space ignores whatever the canvas hangs under: the world scale is the scale factor,
    // or for a camera canvas what makes it fill the view at planeDistance.
    float worldScale = s;
    // For an orthographic size of 5, a 720 pixel high view and scale factor 2, size.y is 360 and
    // the world scale is 10 / 360 = 0.0278.
    if (cam && screen.y > 0) {
        float d = planeDistance;
        float viewHeight = cam->orthographic ? 2 * cam->orthographicSize
                                             : 2 * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
        worldScale = viewHeight / size.y;
    }
    // Dividing by the parent's world scale cancels it: under a parent scaled by 2, a world scale
    // of 3 needs a local scale of 1.5. A zero component counts as 1 to avoid dividing by zero.
    Vector3 ps = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
    auto safe = [](float v) { return v == 0 ? 1.0f : v; };
    rt->set_localScale({worldScale / safe(ps.x), worldScale / safe(ps.y), worldScale / safe(ps.z)});
    if (cam) {
        Transform* eye = cam->transform();
        rt->set_rotation(eye->rotation());
        rt->set_position(eye->position() + eye->forward() * planeDistance);
        return;
    }
    rt->set_rotation(Quaternion::identity());
    rt->set_position({screen.x * 0.5f, screen.y * 0.5f, 0});
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : ActiveRootCanvases()) c->UpdateLayout();
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    auto& list = Engine::Current().Service<CanvasList>();
    // Must come before the loop below, which uses r.Get() without a null check.
    std::erase_if(list.canvases, [](const Ref<Canvas>& r) { return !r; });
    std::vector<Canvas*> out;
    for (auto& r : list.canvases)
        if (Canvas* c = r.Get(); c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Mode is compared before sortingOrder, so an overlay with order 0 still comes ahead of a
    // camera canvas with order 10.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (ModeRank(a->renderMode) != ModeRank(b->renderMode))
            return ModeRank(a->renderMode) < ModeRank(b->renderMode);
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->m_enableSerial > b->m_enableSerial;
    });
    return out;
}

void Canvas::OnEnable() {
    auto& list = Engine::Current().Service<CanvasList>();
    if (!list.layoutHooked) {
        // Layout settles once a frame before drawing, whether or not a front end draws;
        // raycasts lay out first too.
        list.layoutHooked = true;
        Engine::Current().AddFrameHook(FramePhase::Render, [] { ForceUpdateCanvases(); });
    }
    m_enableSerial = ++list.serial;
    list.canvases.emplace_back(this);
    // Lays out at once, so the rectangle is usable before the next render phase.
    UpdateLayout();
}

void Canvas::OnDisable() {
    LayoutRebuilder::Forget(transform());
    auto& list = Engine::Current().Service<CanvasList>();
    std::erase_if(list.canvases, [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
}
