// The help screen opened from the start screen, and its way back.
#include "start/HelpUI.h"

#include "app/Constants.h"
#include "app/SceneListManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "start/StartScreenFixture.h"

namespace {

class HelpUITest : public StartScreenFixture {};

TEST_F(HelpUITest, HelpFromStartAndBackAgain) {
    LoadScene("Start");
    StepFrames(1);
    Tap("Canvas/Help");
    EXPECT_EQ(SceneListManager::GetBackFor("Help"), "Start");
    ASSERT_TRUE(RunTransition());
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "Help");
    // The page explains in pictures: a card each for the download arrow, the long press, the
    // gear and Play, with a line under each.
    for (const char* card : {"Download", "Delete", "Settings", "Play"}) {
        GameObject* caption = Find(std::string("Canvas/Page/") + card + "/Caption");
        ASSERT_TRUE(caption) << card;
        EXPECT_FALSE(caption->GetComponent<Text>()->text.empty()) << card;
        EXPECT_GE(caption->transform()->parent()->childCount(), 2) << card << " has no picture";
    }
    EXPECT_EQ(PlayerPrefs::GetString(Constants::LAST_SCENE_KEY), "");

    Tap("Canvas/Back");
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
}

// Back follows the map, so whoever opened help gets the user back.
TEST_F(HelpUITest, BackGoesWhereTheBackMapSays) {
    SceneListManager::AddBackFor("Help", "AboutUS");
    LoadScene("Help");
    StepFrames(1);
    Tap("Canvas/Back");
    ASSERT_NE(Transition(), nullptr);
    EXPECT_EQ(Transition()->screenId, "AboutUS");
}

}  // namespace
