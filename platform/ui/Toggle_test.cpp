/*
 * Tests three toggles in one group by tapping them on screen and by setting them from code. The
 * fixture numbers them and logs each onValueChanged as the number with "+" or "-", so a test can
 * check the order of callbacks as well as the final states.
 */
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UITestHelpers.h"

namespace {

class Toggles : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        Canvas* canvas = MakeCanvas();
        group = canvas->gameObject()->AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            // Centres at x = -200, 0 and 200 with a width of 100, so the toggles do not overlap
            // and a tap reaches just one.
            GameObject* go = MakeImage("Toggle" + std::to_string(i), canvas->transform(),
                                       {-200.0f + 200 * i, 0}, {100, 100});
            GameObject* check = MakeImage("Check", go->transform(), {0, 0}, {50, 50});
            // Keeps the check mark out of raycasts, so the tap lands on the toggle's own image.
            check->GetComponent<Image>()->raycastTarget = false;
            auto* t = go->AddComponent<Toggle>();
            t->graphic = check->GetComponent<Image>();
            // No fade, so the alpha can be read right after a change.
            t->toggleTransition = ToggleTransition::None;
            t->onValueChanged.AddListener(
                [this, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
            t->set_group(group);
            toggles.push_back(t);
        }
        // Lets the group start and switch toggle 0 on; the log is cleared afterwards so tests see
        // only their own changes.
        StepFrames(1);
        log.clear();
    }
    // Must use the same positions as SetUp.
    Vector2 At(int i) { return Screen({-200.0f + 200 * i, 0}); }
    std::vector<bool> States() {
        std::vector<bool> out;
        for (Toggle* t : toggles) out.push_back(t->isOn());
        return out;
    }

    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
};

TEST_F(Toggles, AGroupWithoutSwitchOffKeepsExactlyOneOn) {
    // The group started with none on and switched the first on.
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    Tap(At(1));
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    // The group silences the old toggle before the new one reports, hence "0-" first.
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));
    // Clicking the one that is on leaves it on and reports nothing.
    log.clear();
    Tap(At(1));
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(log.empty());
    // The check mark follows the state.
    EXPECT_FLOAT_EQ(toggles[1]->graphic->canvasRenderer().GetAlpha(), 1);
    EXPECT_FLOAT_EQ(toggles[0]->graphic->canvasRenderer().GetAlpha(), 0);
}

TEST_F(Toggles, SwitchOffAndSilentChanges) {
    group->allowSwitchOff = true;
    // Toggle 0 is on from the start, so with allowSwitchOff this tap leaves none on.
    Tap(At(0));
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // Just the tap is logged; the silent change to toggle 2 adds no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"0-"}));
    // OnPointerClick returns early when not interactable, so the tap cannot switch it off.
    toggles[2]->interactable = false;
    Tap(At(2));
    EXPECT_TRUE(toggles[2]->isOn());
    // Leaving the group: it no longer switches the others off.
    toggles[0]->set_group(nullptr);
    toggles[0]->set_isOn(true);
    // Toggle 2 stays on because toggle 0 no longer has a group to notify.
    EXPECT_EQ(States(), (std::vector<bool>{true, false, true}));
}

}  // namespace
