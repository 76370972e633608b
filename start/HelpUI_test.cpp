// The help screen opened from the start screen, and its way back.
#include "start/HelpUI.h"

#include "app/Constants.h"
#include "app/SceneListManager.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Screen.h"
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

// The four cards fit whole on every window the app meets: they wrap and shrink instead of leaving
// one below the edge.
TEST_F(HelpUITest, TheCardsFitSmallAndPortraitWindows) {
    LoadScene("Help");
    for (auto [width, height] : {std::pair{800, 600}, {720, 1000}, {1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen::SetResolution(width, height);
        StepFrames(2);
        for (const char* card : {"Download", "Delete", "Settings", "Play"}) {
            Vector3 c[4];
            static_cast<RectTransform*>(Find(std::string("Canvas/Page/") + card)->transform())
                ->GetWorldCorners(c);
            EXPECT_GE(c[0].x, 0) << card;
            EXPECT_GE(c[0].y, 0) << card;
            EXPECT_LE(c[2].x, width) << card;
            EXPECT_LE(c[2].y, height) << card;
        }
    }
}

}  // namespace
