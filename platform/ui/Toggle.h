#pragma once
// An on/off selectable. A click flips it; in a group, switching one on switches the others off.
// The graphic (a check mark) is shown when on and hidden when off, through its renderer alpha.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

class ToggleGroup;

enum class ToggleTransition { None, Fade };

inline constexpr EnumName<ToggleTransition> kToggleTransitionNames[] = {{ToggleTransition::None, "None"},
                                                                        {ToggleTransition::Fade, "Fade"}};
template <>
struct FieldCodec<ToggleTransition> : NamedEnumCodec<ToggleTransition, kToggleTransitionNames> {};

class Toggle : public Selectable, public IPointerClickHandler {
    GLOBE_COMPONENT(Toggle)
public:
    UIEvent<bool> onValueChanged;
    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;

    bool isOn() const { return m_isOn; }
    void set_isOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    // The group; assigning the field directly takes effect at the next change or frame.
    Ref<ToggleGroup> group;
    void set_group(ToggleGroup* value);

    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void ShowGraphic(bool instant);
    // Registers with `group` (and leaves the group joined before) when they differ.
    void SyncGroup();

    bool m_isOn = false;
    Ref<ToggleGroup> m_joined;  // the group this toggle is registered with
};
