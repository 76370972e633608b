#pragma once
// A viewport showing part of a larger content rectangle, moved by dragging or by the mouse wheel.
// The content is kept within the viewport's bounds: exactly (Clamped), with a rubber band that
// springs back after release (Elastic), or not at all (Unrestricted). Released with some speed,
// the content glides on and slows down (inertia).
//
// Normalised positions run 0..1 along each axis: horizontal 0 shows the left edge of the content,
// vertical 1 shows its top. The content's parent is expected to be the viewport.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/RectTransform.h"
#include "platform/core/render/NamedEnumCodec.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UIEvent.h"

enum class MovementType { Unrestricted, Elastic, Clamped };

inline constexpr EnumName<MovementType> kMovementTypeNames[] = {{MovementType::Unrestricted, "Unrestricted"},
                                                                {MovementType::Elastic, "Elastic"},
                                                                {MovementType::Clamped, "Clamped"}};
template <>
struct FieldCodec<MovementType> : NamedEnumCodec<MovementType, kMovementTypeNames> {};

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    GLOBE_COMPONENT(ScrollRect)
public:
    // A wheel notch moves the content this many canvas units (times scrollSensitivity).
    static constexpr float kScrollNotch = 20;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // speed kept after one second
    float scrollSensitivity = 1;
    UIEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void set_normalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    Vector2 velocity() const { return m_velocity; }
    void set_velocity(Vector2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = {}; }
    // Moves the content by `delta` (in the viewport's units), kept within the content's bounds
    // unless Unrestricted; the mouse wheel and the scenario's scroll step move it this way.
    void ScrollBy(Vector2 delta);
    bool dragging() const { return m_dragging; }
    // The viewport, or this object's own rectangle when none is set.
    RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        bool operator==(const Box&) const = default;
    };
    bool IsActive() const;
    // The viewport's rectangle and the content's, in the viewport's local coordinates; a content
    // smaller than the viewport is grown around its pivot to the viewport's size.
    void Bounds(Box& view, Box& contentBox) const;
    Vector2 CalculateOffset(const Box& view, const Box& contentBox, Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    Vector2 ContentPosition() const;
    // Runs the canvas's pending layout, so the content's size is this frame's.
    void EnsureLayout() const;

    Vector2 m_pointerStartLocalCursor;
    Vector2 m_contentStartPosition;
    Vector2 m_velocity;
    bool m_dragging = false;
    bool m_hasPrev = false;
    Vector2 m_prevPosition;
    Box m_prevView, m_prevContent;
};
