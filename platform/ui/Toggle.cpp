/*
 * Keeps a toggle's on/off state, its group membership and its graphic's alpha in step. A change
 * asked of the toggle goes through Set, which settles membership, lets the group overrule the
 * value, and only then updates the graphic and fires the callback. The group itself writes m_isOn
 * directly when it switches a toggle off. The field group is the wanted group and m_joined the one
 * registered with; SyncGroup reconciles them.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

GLOBE_REGISTER(Toggle, [](auto& t) {
    RegisterSelectableFields(t);
    t.Field("graphic", &Toggle::graphic);
    t.Field("group", &Toggle::group);
    t.Field("toggleTransition", &Toggle::toggleTransition);
    // Loading isOn goes through Set, so group rules apply, but no listener fires.
    t.template Property<bool>(
        "isOn", [](const Toggle& x) { return x.isOn(); },
        [](Toggle& x, const bool& v) { x.SetIsOnWithoutNotify(v); });
});

void Toggle::set_group(ToggleGroup* value) {
    group = value;
    SyncGroup();
}

void Toggle::SyncGroup() {
    // A disabled toggle wants no group, so it neither counts towards one nor is switched by it.
    ToggleGroup* wanted = isActiveAndEnabled() ? group.Get() : nullptr;
    if (m_joined.Get() == wanted) return;
    if (ToggleGroup* old = m_joined.Get()) old->UnregisterToggle(this);
    // Recorded before the calls below: their listeners may re-enter Set, and SyncGroup must then
    // find nothing left to do.
    m_joined = wanted;
    if (!wanted) return;
    wanted->RegisterToggle(this);
    // Joining a group with a toggle on: only one may stay on.
    if (m_isOn) wanted->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool sendCallback) {
    SyncGroup();
    bool before = m_isOn;
    m_isOn = value;
    ToggleGroup* g = m_joined.Get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        // AnyTogglesOn sees the value just written. Clicking the last one on makes m_isOn false,
        // the group finds none on, and without allowSwitchOff it goes back to true, so the
        // comparison below reports no change.
        if (m_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            m_isOn = true;
            // The others go off and report before this toggle reports itself.
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    if (m_isOn == before) return;
    ShowGraphic(toggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(m_isOn);
}

void Toggle::ShowGraphic(bool instant) {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(m_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    if (!IsActive() || !IsInteractable()) return;
    set_isOn(!m_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SyncGroup();
    ShowGraphic(true);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* old = m_joined.Get()) old->UnregisterToggle(this);
    m_joined = nullptr;
}

void Toggle::Start() {
    ShowGraphic(true);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    SyncGroup();
}
