/*
 * Holds the toggles registered with it and enforces that at most one is on. Toggles add and remove
 * themselves, and Toggle::Set calls back into NotifyToggleOn and AnyTogglesOn whenever one
 * changes. EnsureValidState repairs the state at start and enable, when no click has done so.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

GLOBE_REGISTER(ToggleGroup, [](auto& t) { t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); });

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    // Builds a new list without the dead references, so a listener that registers or unregisters a
    // toggle does not disturb a caller's loop.
    for (auto& r : m_toggles)
        if (Toggle* t = r.Get()) out.push_back(t);
    return out;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    for (auto& r : m_toggles)
        if (r.Get() == toggle) return;
    m_toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Also sweeps out references whose toggle no longer exists.
    std::erase_if(m_toggles, [toggle](const Ref<Toggle>& r) { return !r || r.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    for (Toggle* t : Toggles()) {
        if (t == toggle || !t->isOn()) continue;
        // Straight to the field: going through Set would ask this group again.
        t->m_isOn = false;
        t->ShowGraphic(t->toggleTransition == ToggleTransition::None);
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Without this, Set would turn the last toggle back on, since none would be left on.
    allowSwitchOff = true;
    for (Toggle* t : Toggles())
        if (sendCallback)
            t->set_isOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    auto toggles = Toggles();
    // Choosing the first toggle fires its callback, unlike the silent trimming below.
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles.empty()) toggles.front()->set_isOn(true);
    auto on = ActiveToggles();
    // Keeps the earliest registered: with the second and third on, index 0 is the second, and the
    // third goes off.
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOnWithoutNotify(false);
}

void ToggleGroup::Start() {
    EnsureValidState();
}

// Toggles register when they are enabled themselves, so the list may still be empty here; nothing
// changes then, and Start checks again.
void ToggleGroup::OnEnable() {
    EnsureValidState();
}
