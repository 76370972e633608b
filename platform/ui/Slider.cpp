/*
 * Turns pointer positions and property writes into one clamped value, and mirrors that value into
 * the anchors of the fill and handle rectangles. Setters and drags funnel through Set, which
 * clamps, stops if nothing changed, moves the rectangles and then notifies if asked. A drag runs
 * the drawing backwards: a screen point becomes a 0..1 position along the track, is flipped for
 * reversed directions and is then mapped onto the range.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/ui/RectTransformUtility.h"

GLOBE_REGISTER(Slider, [](auto& t) {
    RegisterSelectableFields(t);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("direction", &Slider::direction);
    t.template Property<float>(
        "minValue", [](const Slider& s) { return s.minValue(); },
        [](Slider& s, const float& v) { s.set_minValue(v); });
    t.template Property<float>(
        "maxValue", [](const Slider& s) { return s.maxValue(); },
        [](Slider& s, const float& v) { s.set_maxValue(v); });
    t.template Property<bool>(
        "wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
        [](Slider& s, const bool& v) { s.set_wholeNumbers(v); });
    // Writing value here raises no event, whereas the three properties above use setters that
    // notify when they move the value.
    t.template Property<float>(
        "value", [](const Slider& s) { return s.value(); },
        [](Slider& s, const float& v) { s.SetValueWithoutNotify(v); });
});

int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

// Sorts the bounds first, so a minimum above the maximum still gives a usable range.
float Slider::ClampValue(float v) const {
    float lo = std::fmin(m_minValue, m_maxValue), hi = std::fmax(m_minValue, m_maxValue);
    float c = Mathf::Clamp(v, lo, hi);
    return m_wholeNumbers ? std::round(c) : c;
}

void Slider::set_minValue(float v) {
    m_minValue = v;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::set_maxValue(float v) {
    m_maxValue = v;
    Set(m_value, true);
    // Set returns early when the value survives the new bound, yet its relative position moves: 5
    // in 0..10 sits at 0.5, and at 0.25 once the maximum is 20.
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool v) {
    m_wholeNumbers = v;
    Set(m_value, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Equal bounds leave no span to divide by, so the slider shows as empty.
    if (Mathf::Approximately(m_minValue, m_maxValue)) return 0;
    return Mathf::InverseLerp(m_minValue, m_maxValue, m_value);
}

void Slider::set_normalizedValue(float v) {
    set_value(Mathf::Lerp(m_minValue, m_maxValue, v));
}

void Slider::Set(float v, bool sendCallback) {
    float clamped = ClampValue(v);
    if (m_value == clamped) return;
    m_value = clamped;
    // The rectangles move before the event, so listeners see anchors that match the new value.
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(m_value);
}

void Slider::UpdateVisuals() {
    int a = axis();
    float n = normalizedValue();
    auto setAxis = [a](Vector2& v, float x) { (a == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo = fill->anchorMin, hi = fill->anchorMax;
        // The fill grows from the start edge: at n = 0.25 it spans 0..0.25, or 0.75..1 when
        // reversed.
        setAxis(lo, reversed() ? 1 - n : 0);
        setAxis(hi, reversed() ? 1 : n);
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo = handle->anchorMin, hi = handle->anchorMax;
        // Both anchors get the same coordinate, which pins the handle to a point instead of
        // stretching it.
        setAxis(lo, reversed() ? 1 - n : n);
        setAxis(hi, reversed() ? 1 - n : n);
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The handle's (else the fill's) parent is the track the value runs along.
    RectTransform* ref = handleRect ? handleRect.Get() : fillRect.Get();
    auto* track = ref ? dynamic_cast<RectTransform*>(ref->parent()) : nullptr;
    if (!track) track = dynamic_cast<RectTransform*>(transform());
    if (!track) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            track, e.position, RectTransformUtility::EventCameraFor(track), local))
        return;
    Rect r = track->rect();
    float size = axis() == 0 ? r.width : r.height;
    if (size <= 0) return;
    // With r.x = -200 and a width of 400, local.x = -100 gives 0.25. A pointer beyond the track is
    // held at its end.
    float t = Mathf::Clamp01(((axis() == 0 ? local.x - r.x : local.y - r.y)) / size);
    set_normalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == InputButton::Left && IsActive() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly, not through Set, so enabling raises no event and redraws even when the
    // value is unchanged.
    m_value = ClampValue(m_value);
    UpdateVisuals();
}
