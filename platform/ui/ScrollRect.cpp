/*
 * Scrolls by changing the content's anchoredPosition, whether the push comes from a drag, the
 * wheel, a normalised position or leftover velocity. These paths first measure viewport and
 * content with Bounds, in the viewport's local space, and derive the move or its correction from
 * the two boxes. The drag handlers record a start point and place the content relative to it.
 * LateUpdate glides or springs the content back while no drag is on, estimates velocity while one
 * is, and raises onValueChanged when something differs from the frame before.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

GLOBE_REGISTER(ScrollRect, [](auto& t) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("movementType", &ScrollRect::movementType);
    t.Field("elasticity", &ScrollRect::elasticity);
    t.Field("inertia", &ScrollRect::inertia);
    t.Field("decelerationRate", &ScrollRect::decelerationRate);
    t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
});

namespace {

float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far a rubber band gives when pulled `over` beyond the edge of a view `viewSize` long.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // The give grows ever more slowly and stays below viewSize: pulled 100 beyond a 200 long view,
    // it is about 43.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(over);
}

// A critically damped spring towards `target`, reaching it in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps omega finite when the elasticity is set to 0.
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates e^-x by a polynomial; it stays between 0 and 1 for positive x, so a long frame
    // cannot make the spring explode.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // No overshoot past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

bool ScrollRect::IsActive() const {
    return isActiveAndEnabled() && content && viewRect();
}

Vector2 ScrollRect::ContentPosition() const {
    return content ? content->anchoredPosition : Vector2{};
}

void ScrollRect::Bounds(Box& view, Box& contentBox) const {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    view = {};
    contentBox = {};
    if (!v) return;
    Rect r = v->rect();
    view = {r.min(), r.max()};
    // Without content both boxes are equal, so nothing counts as hidden and no correction arises.
    if (!c) {
        contentBox = view;
        return;
    }
    Vector3 corners[4];
    // Going through world corners takes the content's own scale and rotation into account; the box
    // is the extent of all four corners along the viewport's axes.
    c->GetWorldCorners(corners);
    Matrix4x4 toView = v->worldToLocalMatrix();
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{-lo.x, -lo.y};
    for (Vector3 w : corners) {
        Vector3 p = toView.MultiplyPoint3x4(w);
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
    }
    contentBox = {lo, hi};
    // Growing small content to the view's size keeps the later edge arithmetic valid. Content 120
    // high with pivot y 1 in a 200 high view gets all 80 missing units below it, so it rests
    // against the top.
    Vector2 excess = view.size() - contentBox.size();
    for (int axis = 0; axis < 2; ++axis) {
        float e = At(excess, axis);
        if (e <= 0) continue;
        float pivot = At(c->pivot, axis);
        At(contentBox.min, axis) -= e * pivot;
        At(contentBox.max, axis) += e * (1 - pivot);
    }
}

// Returns the correction that closes a gap between content and view after moving by `delta`. With
// the view's lower edge at -100 and the content's at -80, the result is -20. Since Bounds makes
// the content at least as large as the view, only one end can gape, apart from rounding. Axes that
// do not scroll get 0.
Vector2 ScrollRect::CalculateOffset(const Box& view, const Box& contentBox, Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float lo = At(contentBox.min, axis) + At(delta, axis);
        float hi = At(contentBox.max, axis) + At(delta, axis);
        float minOffset = At(view.min, axis) - lo;
        float maxOffset = At(view.max, axis) - hi;
        if (minOffset < -0.001f)
            At(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            At(offset, axis) = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // A locked axis keeps its present value here, so callers may pass a position computed for both
    // axes.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    c->anchoredPosition = position;
}

float ScrollRect::NormalizedPosition(int axis) const {
    Box view, box;
    Bounds(view, box);
    float hidden = At(box.size(), axis) - At(view.size(), axis);
    // When the content just fits there is no range to divide by, so the answer is one of the two
    // ends.
    if (hidden <= 0.001f) return At(view.min, axis) > At(box.min, axis) + 0.001f ? 1.0f : 0.0f;
    // A 400 high content in a 200 high view, moved up 60 from the top, has 140 of its 200 hidden
    // units below the view: 0.7.
    return (At(view.min, axis) - At(box.min, axis)) / hidden;
}

void ScrollRect::EnsureLayout() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* canvas = t->gameObject()->GetComponent<Canvas>();
            canvas && canvas->enabled() && canvas->isRootCanvas()) {
            canvas->UpdateLayout();
            return;
        }
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    // Must come before Bounds: with rows still waiting for layout, the hidden length would be that
    // of the old content size.
    EnsureLayout();
    Box view, box;
    Bounds(view, box);
    float hidden = At(box.size(), axis) - At(view.size(), axis);
    // The inverse of NormalizedPosition. For value 0, view bottom -100 and content bottom -300,
    // the content has to rise by 200.
    float wantedMin = At(view.min, axis) - value * hidden;
    float position = At(c->anchoredPosition, axis) + wantedMin - At(box.min, axis);
    if (std::fabs(At(c->anchoredPosition, axis) - position) > 0.01f) {
        At(c->anchoredPosition, axis) = position;
        // A jump cancels the glide on its axis, which would otherwise carry the content away from
        // the requested place.
        At(m_velocity, axis) = 0;
    }
}

void ScrollRect::set_normalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    // Halts a running glide even if no drag follows.
    if (e.button == InputButton::Left) m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsActive()) return;
    RectTransform* v = viewRect();
    m_pointerStartLocalCursor = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(
        v, e.position, RectTransformUtility::EventCameraFor(v), m_pointerStartLocalCursor);
    // OnDrag works from this position and the start cursor, so both must be taken at the same
    // moment.
    m_contentStartPosition = content->anchoredPosition;
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || e.button != InputButton::Left || !IsActive()) return;
    RectTransform* v = viewRect();
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            v, e.position, RectTransformUtility::EventCameraFor(v), local))
        return;
    Box view, box;
    Bounds(view, box);
    // Measured from the drag's start, not from the last event, so after pulling past an end the
    // pointer must travel back the same way before clamped content moves again.
    Vector2 position = m_contentStartPosition + (local - m_pointerStartLocalCursor);
    // The box shows the content where it is now, so the delta is relative to the current position,
    // not to the start.
    Vector2 offset = CalculateOffset(view, box, position - content->anchoredPosition);
    position += offset;
    // The offset has just put the content on the edge; the rubber band gives part of the pull
    // back. Pulled 50 too far in a 200 long view, it shows about 24 beyond the edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // The velocity is kept, so LateUpdate can let the content glide on.
    if (e.button == InputButton::Left) m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive()) return;
    Vector2 delta = e.scrollDelta * kScrollNotch;
    // The wheel rolled up shows what lies above: the content moves down.
    delta.y = -delta.y;
    // A list with one scrolling axis takes the larger wheel component, so a sideways wheel moves a
    // vertical list too.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    ScrollBy(delta * scrollSensitivity);
}

void ScrollRect::ScrollBy(Vector2 delta) {
    if (!IsActive()) return;
    EnsureLayout();
    Box view, box;
    Bounds(view, box);
    // Also for Elastic: a wheel has no release to spring back from. The step itself is clamped,
    // so a huge one lands exactly on the end.
    if (movementType != MovementType::Unrestricted)
        for (int axis = 0; axis < 2; ++axis) {
            // The room left in each direction. With the view at -100..100 and the content at
            // -120..280 the range is -180..20, so a step of 60 becomes 20.
            float lo = view.max[axis] - box.max[axis], hi = view.min[axis] - box.min[axis];
            delta[axis] = std::fmax(std::fmin(lo, hi), std::fmin(std::fmax(lo, hi), delta[axis]));
        }
    SetContentAnchoredPosition(content->anchoredPosition + delta);
}

void ScrollRect::OnEnable() {
    // Makes the next LateUpdate only record its values: no event is raised and no speed is derived
    // from a position stored before the disabling.
    m_hasPrev = false;
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c || !viewRect()) return;
    Box view, box;
    Bounds(view, box);
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(view, box, {});
    if (dt > 0 && !m_dragging && (offset != Vector2{} || m_velocity != Vector2{})) {
        Vector2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            // Decided per axis: one may spring back while the other still glides.
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(m_velocity, axis);
                float from = At(position, axis);
                At(position, axis) = SmoothDamp(from, from + At(offset, axis), speed, elasticity, dt);
                // Speeds below 1 unit per second are cut to 0, here and in the glide, so that
                // motion ends instead of creeping on.
                At(m_velocity, axis) = std::fabs(speed) < 1 ? 0 : speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 falls to about 367 after half a second.
                float speed = At(m_velocity, axis) * std::pow(decelerationRate, dt);
                if (std::fabs(speed) < 1) speed = 0;
                At(m_velocity, axis) = speed;
                At(position, axis) += speed * dt;
            } else {
                At(m_velocity, axis) = 0;
            }
        }
        // Checks the new position, not the old one, so a glide stops on the edge in the same
        // frame; content left outside by a size change is pulled back here too.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(view, box, position - c->anchoredPosition);
        SetContentAnchoredPosition(position);
        // The content has moved, so the box is measured again for the comparison below.
        Bounds(view, box);
    }
    if (m_dragging && inertia && dt > 0 && m_hasPrev) {
        Vector2 now = (c->anchoredPosition - m_prevPosition) / dt;
        // Blends in a share of the newest speed, 20% for a 0.02 s frame, which evens out jerky
        // input. Holding still before release lets the speed fade.
        m_velocity = Vector2::Lerp(m_velocity, now, dt * 10);
    }
    bool changed =
        !m_hasPrev || view != m_prevView || box != m_prevContent || c->anchoredPosition != m_prevPosition;
    m_prevView = view;
    m_prevContent = box;
    m_prevPosition = c->anchoredPosition;
    bool first = !m_hasPrev;
    m_hasPrev = true;
    // Raised after the new values are stored, so a handler that moves the content is noticed as a
    // change in the next frame.
    if (changed && !first) onValueChanged.Invoke(normalizedPosition());
}
