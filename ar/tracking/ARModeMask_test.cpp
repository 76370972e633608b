// The scan mask, its countdown and dialog, the one-click button and the SDK start-up components,
// from their built-in templates in real module scenes.
#include "ar/tracking/ARModeMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar/tracking/ARModeEntry.h"
#include "ar/tracking/ARShowAnimation.h"
#include "ar/tracking/OneClickAR.h"
#include "ar/tracking/StopAutoAttachTracker.h"
#include "ar/tracking/TrackerAutofocus.h"
#include "ar/tracking/TrackerInitialization.h"
#include "ar/tracking/TrackingFixture.h"
#include "ar/virtualglobe/VirtualGlobeFixture.h"
#include "platform/core/RectTransform.h"
#include "platform/core/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace {

class ARModeMaskTest : public TrackingFixture {
protected:
    // Looks the mask up on each call, since opening another scene replaces it.
    ARModeMask* Mask() { return FindObjectOfType<ARModeMask>(); }
    // The countdown's values, one a second, for `seconds` seconds.
    std::vector<std::string> CountFor(int seconds) {
        std::vector<std::string> shown;
        for (int i = 0; i < seconds; ++i) {
            // Steps one whole period before reading, so the first value is the one after the first
            // decrement, not the starting number.
            StepSeconds(ARModeMask::kCountdownPeriod);
            shown.push_back(Mask()->timer->text);
        }
        return shown;
    }
};

TEST_F(ARModeMaskTest, TheBarsCoverThePictureOutsideTheCentralAreaAndTheButtonComesWithTheMask) {
    Open("Dinosaur");
    ARModeMask* mask = Mask();
    ASSERT_NE(mask, nullptr);
    // 1280 x 720 scaled to a height of 1536: the mask is 2730.67 wide.
    float w = static_cast<RectTransform*>(mask->transform())->rect().width;
    EXPECT_NEAR(w, 1536.0f * 1280 / 720, 0.5f);
    // With w at 2730.67 each bar is 341.33 wide, which together with the central 2048 fills the
    // mask.
    EXPECT_NEAR(mask->left->sizeDelta.x, (w - 2048) / 2, 1e-3);
    EXPECT_NEAR(mask->right->sizeDelta.y, 1536, 1e-3);
    GameObject* oneClick = GameObject::Find("OneClickARCanvas");
    ASSERT_NE(oneClick, nullptr);
    EXPECT_TRUE(mask->timer->gameObject()->activeSelf());
    // Dinosaur is not one of the scenes with a camera of their own, so the canvas stays an
    // overlay.
    EXPECT_EQ(mask->GetComponent<Canvas>()->renderMode, RenderMode::ScreenSpaceOverlay);
}

TEST_F(ARModeMaskTest, SomeScenesDrawTheMaskWithTheirOwnCameraOrWithoutTheCountdown) {
    // The scene needs an object named UICamera, because the mask looks for its camera in State by
    // that name.
    scenes->documents["State"] = R"({ "scene": "State", "objects": [
        { "name": "UICamera", "components": [ { "type": "Camera" } ] },
        { "name": "Loader", "components": [ { "type": "DynamicLoadDataset" } ] } ] })";
    Open("State");
    auto* canvas = Mask()->GetComponent<Canvas>();
    EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera.Get(), GameObject::Find("UICamera")->GetComponent<Camera>());
    EXPECT_EQ(canvas->planeDistance, 100);

    // SunMoonSystem hides the countdown label once the first frame has ended.
    Open("SunMoonSystem");
    EXPECT_FALSE(Mask()->timer->gameObject()->activeSelf());
}

TEST_F(ARModeMaskTest, TheCountdownRunsDownToTheDialogAndNeverBelowZero) {
    Open("Dinosaur");
    // Start has already written 15 by now; changing time alone shortens the countdown, and the
    // label catches up at the next step.
    Mask()->time = 3;
    EXPECT_EQ(CountFor(3), (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_NE(FindObjectOfType<ARModeEntry>(), nullptr);
    EXPECT_FALSE(Mask()->timer->gameObject()->activeSelf());
    // The first of these seconds takes time from 0 to -1 and ends the loop, so the count of
    // dialogs must stay at one.
    CountFor(3);
    EXPECT_EQ(FindObjectsOfType<ARModeEntry>().size(), 1u);

    Open("Dinosaur");
    Mask()->time = -1;
    // With time negative the waiting step returns before it touches the label, which keeps the 15
    // that Start wrote.
    EXPECT_EQ(CountFor(3), (std::vector<std::string>{"15", "15", "15"}));
    // A step called by hand is refused in the same way, so no dialog appears.
    Mask()->TimerInvokeAction();
    EXPECT_EQ(FindObjectOfType<ARModeEntry>(), nullptr);
}

TEST_F(ARModeMaskTest, TheDialogsOkGoesToTheVirtualGlobeAndCancelOnlyCloses) {
    Open("Dinosaur");
    Mask()->time = 1;
    // Just over one period, enough for the single step from 1 to 0 that opens the dialog.
    StepSeconds(1.1);
    ASSERT_NE(FindObjectOfType<ARModeEntry>(), nullptr);
    Click("ARModeEntry/Panel/cancel");
    StepSeconds(0.5);
    EXPECT_EQ(FindObjectOfType<ARModeEntry>(), nullptr);
    // Cancel must leave the first handler as it was, so that scanning can go on.
    EXPECT_FALSE(TrackingEventHandler::FindFirst()->found_already);

    // Sets the count back to 1 and runs a step by hand, which brings the dialog up again without
    // waiting for the countdown.
    Mask()->time = 1;
    Mask()->TimerInvokeAction();
    StepFrames(1);
    Click("ARModeEntry/Panel/Ok");
    StepSeconds(0.5);
    EXPECT_EQ(FindObjectOfType<ARModeEntry>(), nullptr);
    TrackingEventHandler* first = TrackingEventHandler::FindFirst();
    EXPECT_TRUE(first->found_already);
    EXPECT_FALSE(TrackingEventHandler::VirtualGlobe()->trackingStatus);
    // Ok takes the whole mask away, whereas cancel removes only the dialog.
    EXPECT_EQ(GameObject::Find("ARModeMask"), nullptr);
}

TEST_F(ARModeMaskTest, TheOneClickButtonGoesToTheVirtualGlobeOrOnlyClosesWithoutAHandler) {
    Open("Dinosaur");
    Click("OneClickARCanvas/OneClickAR");
    StepSeconds(0.1);
    EXPECT_EQ(GameObject::Find("OneClickARCanvas"), nullptr);
    EXPECT_TRUE(TrackingEventHandler::FindFirst()->found_already);

    // No placement data, no handler: the button goes, nothing else happens.
    Open("Quiz");
    // Makes sure the scene has no handler at all, as the rest of the test depends on that case.
    ASSERT_EQ(TrackingEventHandler::FindFirst(), nullptr);
    Click("OneClickARCanvas/OneClickAR");
    StepSeconds(0.5);
    EXPECT_EQ(GameObject::Find("OneClickARCanvas/OneClickAR"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Quiz");
}

TEST_F(ARModeMaskTest, ShowPopsThePartUpAfterAShortRandomDelay) {
    GameObject* part = GameObject::Create("Part");
    auto* pop = part->AddComponent<ARShowAnimation>();
    pop->Show();
    // The scale is zero as soon as Show returns, so the part does not flash at its old size during
    // the delay.
    EXPECT_TRUE(Near(part->transform()->localScale(), Vector3::zero()));
    EXPECT_GE(pop->lastDelay(), 0);
    EXPECT_LE(pop->lastDelay(), 0.5f);
    // The delay is random, so the wait is worked out from the one drawn, plus the tween's duration
    // and a small margin.
    StepSeconds(pop->lastDelay() + pop->duration + 0.05);
    // endValue is not set in this test, so 0.012 on each axis is the size a part reaches by
    // default.
    EXPECT_TRUE(Near(part->transform()->localScale(), Vector3::one() * 0.012f, 1e-5f));
}

TEST_F(ARModeMaskTest, TheStartUpComponentsPrepareTheSdk) {
    // Deferred start-up: the main component is held off, the runtime starts a frame later.
    GameObject* camera = GameObject::Create("ARCamera");
    auto* main = camera->AddComponent<TrackingBehaviour>();
    GameObject* init = GameObject::Create("Init");
    init->AddComponent<TrackerInitialization>();
    // The main component must be held off at once, before a frame has run.
    EXPECT_FALSE(main->enabled());
    StepFrames(1);
    // After the first frame the start is only requested: doInit is set while the runtime is still
    // down. The next frame starts the runtime, clears the flag and enables the main component.
    EXPECT_TRUE(TrackerInitialization::doInit);
    EXPECT_FALSE(sdk().runtimeInitialized());
    StepFrames(1);
    EXPECT_FALSE(TrackerInitialization::doInit);
    EXPECT_TRUE(sdk().runtimeInitialized());
    EXPECT_TRUE(main->enabled());

    // Focus: continuous when the SDK starts, a triggered one where that is refused, continuous
    // again on resume.
    sdk().GetCameraDevice().SetSupportedFocusModes({FocusMode::Normal, FocusMode::TriggerAuto});
    GameObject::Create("Focus")->AddComponent<TrackerAutofocus>();
    StepFrames(2);
    // Continuous focus is missing from the supported modes, so the triggered mode is the expected
    // fallback.
    EXPECT_EQ(sdk().GetCameraDevice().focusMode(), FocusMode::TriggerAuto);
    sdk().GetCameraDevice().SetSupportedFocusModes({FocusMode::Normal, FocusMode::ContinuousAuto});
    // Continuous focus is now supported, but the mode is chosen again only on resume, hence the
    // pause and its end.
    sdk().SetPaused(true);
    sdk().SetPaused(false);
    EXPECT_EQ(sdk().GetCameraDevice().focusMode(), FocusMode::ContinuousAuto);

    // The automatic attachment goes once; a second try is only a warning.
    Ref<StopAutoAttachTracker> stop(GameObject::Create("Stop")->AddComponent<StopAutoAttachTracker>());
    EXPECT_FALSE(sdk().autoAttach());
    StepFrames(1);
    // The Ref tests false once the component is gone, which a raw pointer could not show.
    EXPECT_FALSE(stop);
    // Emptied first, so that the message checked below can only come from the second component.
    engine->Log().recent.clear();
    GameObject::Create("Stop2")->AddComponent<StopAutoAttachTracker>();
    ASSERT_FALSE(engine->Log().recent.empty());
    EXPECT_NE(engine->Log().recent.back().find("StopAutoAttachTracker"), std::string::npos);
}

TEST_F(ARModeMaskTest, TheLoaderRemovesADeferredStartUpLeftInTheScene) {
    // This scene holds both a deferred start-up and a loader, so the two compete to start the SDK.
    scenes->documents["Dinosaur"] = R"({ "scene": "Dinosaur", "objects": [
        { "name": "Init", "components": [ { "type": "TrackerInitialization" } ] },
        { "name": "Loader", "components": [ { "type": "DynamicLoadDataset" } ] } ] })";
    Open("Dinosaur");
    EXPECT_EQ(GameObject::Find("Init"), nullptr);
    EXPECT_TRUE(sdk().started());
    // The start-up object is gone, yet the dataset must still complete, and just once.
    EXPECT_EQ(completions, 1);
}

}  // namespace
