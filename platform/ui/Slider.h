/*
 * Declares a selectable control whose value is private, while its rectangles, direction and event
 * are plain public members. Value writes go through Set, which compares, redraws and notifies; the
 * range setters pass the current value through it again so that it follows the new limits.
 */
#pragma once
// A value between minValue and maxValue, shown by a fill rectangle and a handle, set by pressing
// or dragging along the slider's direction. The value is clamped (and rounded with wholeNumbers).
#include "platform/core/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// FieldCodec below works from this table, so a new direction needs a row here too.
inline constexpr EnumName<SliderDirection> kSliderDirectionNames[] = {
    {SliderDirection::LeftToRight, "LeftToRight"},
    {SliderDirection::RightToLeft, "RightToLeft"},
    {SliderDirection::BottomToTop, "BottomToTop"},
    {SliderDirection::TopToBottom, "TopToBottom"}};
template <>
struct FieldCodec<SliderDirection> : NamedEnumCodec<SliderDirection, kSliderDirectionNames> {};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    GLOBE_COMPONENT(Slider)
public:
    // Raised with the clamped value, and only when that differs from the previous one.
    UIEvent<float> onValueChanged;
    // Either rectangle may be unset: drawing skips it, and dragging falls back to the slider's own
    // rectangle when neither gives a track.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    float minValue() const { return m_minValue; }
    void set_minValue(float v);
    float maxValue() const { return m_maxValue; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void set_wholeNumbers(bool v);

    float value() const { return m_value; }
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value as 0..1 between minValue and maxValue.
    float normalizedValue() const;
    // Goes through set_value, so it rounds and notifies: 0.26 of 0..10 with whole numbers becomes
    // 3.
    void set_normalizedValue(float v);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool sendCallback);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    int axis() const;
    // True when the value grows towards smaller coordinates, that is leftwards or downwards.
    bool reversed() const;

    float m_minValue = 0;
    float m_maxValue = 1;
    bool m_wholeNumbers = false;
    float m_value = 0;
};
