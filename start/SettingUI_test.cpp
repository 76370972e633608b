// The settings panel: its layouts, applied through the start screen as the design names them, the
// back key inside it, and the play-time switch across launches.
#include "start/SettingUI.h"

#include "app/GlobalScript.h"
#include "platform/core/Engine.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "start/StartScreenFixture.h"
#include "start/StartUI.h"

namespace {

const std::string kPanel = "Canvas/settingPanel/";

class SettingUITest : public StartScreenFixture {};

TEST_F(SettingUITest, EachStateShowsItsButtons) {
    using State = StartUI::SettingButtonsState;
    struct Row {
        State state;
        bool applied;  // false: the layout before stays
        Vector2 about;
        bool update;
    };
    const Row rows[] = {
        {State::IOS_DEFAULT, true, {0, -200}, false},
        {State::ANDROID_WITH_EARTH, false, {0, -200}, false},
        {State::ANDROID, true, {-210, -200}, true},
        {State::IOS_DEFAULT_WITH_EARTH, false, {-210, -200}, true},
    };
    LoadScene("Start");
    StepFrames(1);
    auto* screen = FindObjectOfType<StartUI>();
    ASSERT_NE(screen, nullptr);
    SettingUI* layout = screen->settingUIController.Get();
    ASSERT_NE(layout, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.state));
        // Shown beforehand: an applied layout hides it, an ignored state leaves it.
        layout->Restore->gameObject()->SetActive(true);
        screen->SetSettingButtonsState(row.state);
        EXPECT_EQ(layout->Aboutus->anchoredPosition.x, row.about.x);
        EXPECT_EQ(layout->Aboutus->anchoredPosition.y, row.about.y);
        EXPECT_TRUE(layout->Aboutus->gameObject()->activeSelf());
        EXPECT_EQ(layout->Update->gameObject()->activeSelf(), row.update);
        EXPECT_EQ(layout->Restore->gameObject()->activeSelf(), !row.applied);
    }
}

// Innermost first: the version panel or the restore dialog, then the settings panel; only then
// does the key quit.
TEST_F(SettingUITest, TheBackKeyClosesTheInnermostOpenPartFirst) {
    for (const char* inner : {"RestoreDefaultConfirmDialog", "VersionUpdate"}) {
        SCOPED_TRACE(inner);
        TearDown();
        SetUp();
        LoadScene("Start");
        StepFrames(1);
        Tap("Canvas/setting");
        // The restore button is in no layout the app applies; the version panel opens on a check.
        if (std::string(inner) == "RestoreDefaultConfirmDialog") {
            Find(kPanel + "Panel/ResetClick")->SetActive(true);
            Tap(kPanel + "Panel/ResetClick");
        } else {
            Find(kPanel + "VersionUpdate")->SetActive(true);
            StepFrames(1);
        }
        ASSERT_TRUE(Shown(kPanel + inner));

        PressKey(KeyCode::Escape);
        EXPECT_FALSE(Shown(kPanel + inner));
        EXPECT_TRUE(Shown("Canvas/settingPanel"));
        EXPECT_TRUE(Shown(kPanel + "Panel/close")) << "the panel's own way out is back";
        PressKey(KeyCode::Escape);
        EXPECT_FALSE(Shown("Canvas/settingPanel"));
        EXPECT_FALSE(engine->QuitRequested());
        PressKey(KeyCode::Escape);
        EXPECT_TRUE(engine->QuitRequested());
    }
}

// Switched on in the settings, the limit is on in the next run, and the switch shows it; the next
// run's timer starts from zero.
TEST_F(SettingUITest, ThePlayTimeSwitchIsStillOnAfterARestart) {
    LoadScene("Start");
    StepFrames(1);
    Tap("Canvas/setting");
    Click(kPanel + "Panel/AntiAddiction/AntiAddictionImage");
    ASSERT_TRUE(GlobalScript::Instance()->isAntiAddictionCountdown);
    StepSeconds(30);

    RestartEngine();
    LoadScene("Start");
    StepFrames(1);
    EXPECT_TRUE(GlobalScript::Instance()->isAntiAddictionCountdown);
    EXPECT_LT(Time::time(), 1.0f);
    EXPECT_FALSE(GlobalScript::Instance()->isOpenAntiAddiction);
    Tap("Canvas/setting");
    EXPECT_TRUE(Shown(kPanel + "Panel/AntiAddiction/AntiAddictionImage/kai"));
}

}  // namespace
