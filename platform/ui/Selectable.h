#pragma once
// Base of the widgets a user operates. Interactable only when its own flag is on and no canvas
// group above it switches interaction off. Tracks hover and press, selects itself on a press, and
// tints its target graphic by state (colour tint transition).
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };

inline constexpr EnumName<SelectableTransition> kSelectableTransitionNames[] = {
    {SelectableTransition::None, "None"}, {SelectableTransition::ColorTint, "ColorTint"}};
template <>
struct FieldCodec<SelectableTransition> : NamedEnumCodec<SelectableTransition, kSelectableTransitionNames> {};

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    // Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;
    // Active in the hierarchy and enabled.
    bool IsActive() const { return isActiveAndEnabled(); }
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }

    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Picks up interactable changes made by assignment.
    void LateUpdate() override;

protected:
    // Applies the look for the current state (instant: fades only when asked).
    void UpdateVisuals(bool instant);

private:
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_selected = false;
    SelectionState m_shownState = SelectionState::Normal;
    bool m_shown = false;
};

bool ReadColorBlock(const nlohmann::json& j, ColorBlock& out, DocumentContext& ctx);

// Binds the settings every selectable shares on a component type built on Selectable.
template <class T>
void RegisterSelectableFields(ComponentTypeBuilder<T>& t) {
    t.template Field<bool>("interactable", &T::interactable);
    t.template Field<SelectableTransition>("transition", &T::transition);
    t.template Field<Ref<Graphic>>("targetGraphic", &T::targetGraphic);
    t.Custom("colors", [](T& s, const nlohmann::json& j, DocumentContext& ctx) {
        return ReadColorBlock(j, s.colors, ctx);
    });
}
