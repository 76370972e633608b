/*
 * Keeps flags for pointer down, pointer inside and selected, which the event handlers set, and
 * derives a single visual state from them on demand. Each handler then calls UpdateVisuals, which
 * fades the target graphic to that state's tint. LateUpdate compares the shown state with the
 * current one, so a change that comes without an event, such as a canvas group switching
 * interaction off, still becomes visible.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/DocumentKeys.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

bool ReadColorBlock(const nlohmann::json& j, ColorBlock& out, DocumentContext& ctx) {
    // Both helpers return readers that write straight into the referenced member of `out`, so
    // `out` must outlive them.
    auto color = [&](Color& c) {
        return [&ctx, &c](const nlohmann::json& v) { return FieldCodec<Color>::Read(v, c, ctx); };
    };
    auto number = [&](float& f) {
        return [&ctx, &f](const nlohmann::json& v) { return FieldCodec<float>::Read(v, f, ctx); };
    };
    return ReadDocumentKeys(j, ctx, "a colour block",
                            {{"normalColor", color(out.normalColor)},
                             {"highlightedColor", color(out.highlightedColor)},
                             {"pressedColor", color(out.pressedColor)},
                             {"selectedColor", color(out.selectedColor)},
                             {"disabledColor", color(out.disabledColor)},
                             {"colorMultiplier", number(out.colorMultiplier)},
                             {"fadeDuration", number(out.fadeDuration)}});
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::CombinedFor(gameObject()).interactable;
}

SelectionState Selectable::currentSelectionState() const {
    // The order is the priority. A press dragged off the widget is no longer Pressed; it shows as
    // Selected if the press selected it.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pointerDown && m_pointerInside) return SelectionState::Pressed;
    if (m_pointerInside) return SelectionState::Highlighted;
    if (m_selected) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::Select() {
    // Only asks the event system; m_selected changes when OnSelect arrives.
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    if (IsInteractable()) Select();
    m_pointerDown = true;
    UpdateVisuals(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    m_pointerDown = false;
    UpdateVisuals(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    UpdateVisuals(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    UpdateVisuals(false);
}

void Selectable::OnSelect(BaseEventData&) {
    m_selected = true;
    UpdateVisuals(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    m_selected = false;
    UpdateVisuals(false);
}

void Selectable::Awake() {
    // A graphic already assigned wins over the object's own.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UpdateVisuals(true);
}

void Selectable::OnDisable() {
    // Without this reset, a widget disabled under the pointer could come back highlighted or
    // pressed.
    m_pointerDown = m_pointerInside = m_selected = false;
    UpdateVisuals(true);
}

void Selectable::LateUpdate() {
    if (!m_shown || currentSelectionState() != m_shownState) UpdateVisuals(false);
}

void Selectable::UpdateVisuals(bool instant) {
    SelectionState state = currentSelectionState();
    // Recorded before the early return, so a widget without a graphic or tint transition does not
    // make LateUpdate call again every frame.
    m_shownState = state;
    m_shown = true;
    Graphic* g = targetGraphic.Get();
    if (!g || transition != SelectableTransition::ColorTint) return;
    Color tint = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            tint = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}
