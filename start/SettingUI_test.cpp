// The settings layouts, applied through the start screen as the design names them.
#include "start/SettingUI.h"

#include "platform/core/RectTransform.h"
#include "start/StartScreenFixture.h"
#include "start/StartUI.h"

namespace {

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

}  // namespace
