/*
 * Runs BGMPlayer against the fixture's controller with quarter-second tracks, so that many track
 * changes fit into a short stretch of engine time. The recorded load requests show which tracks
 * were picked and whether the chain goes on.
 */
#include "framework/BGMPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "framework/AudioControllerFixture.h"

class BGMPlayerTest : public AudioControllerFixture {
protected:
    // Five tracks exist but the players on this bundle are given a count of 4, so a pick beyond
    // the count would show up as bgm5.
    void SetUp() override {
        AudioControllerFixture::SetUp();
        for (int n = 1; n <= 5; ++n) AddBundleClip("exercises-voice", "bgm" + std::to_string(n), 0.25);
    }
};

TEST_F(BGMPlayerTest, RandomLoopPlayKeepsPickingTracksOneToCountUntilStopped) {
    BGMPlayer player("exercises-voice", 4);
    player.RandomLoopPlay();
    StepSeconds(20);

    std::set<std::string> played(loadRequests.begin(), loadRequests.end());
    // 20 s holds at most about 80 tracks of 0.25 s; the bound of 40 leaves room for the frames
    // spent loading each one.
    EXPECT_GE(loadRequests.size(), 40u) << "a new track starts whenever one ends";
    EXPECT_EQ(played, (std::set<std::string>{"exercises-voice/bgm1", "exercises-voice/bgm2",
                                             "exercises-voice/bgm3", "exercises-voice/bgm4"}));
    ASSERT_TRUE(controller->BGMAudioSource);

    player.Stop();
    size_t before = loadRequests.size();
    StepSeconds(2);
    EXPECT_EQ(loadRequests.size(), before);
    EXPECT_FALSE(controller->BGMAudioSource);
}

TEST_F(BGMPlayerTest, VolumeAppliesToTheTrackAndTheNextOnes) {
    BGMPlayer player("pintu-voice", 1);
    AddBundleClip("pintu-voice", "bgm1", 0.25);
    player.SetVolumne(0.4f);
    player.RandomLoopPlay();
    StepFrames(1);
    ASSERT_TRUE(controller->BGMAudioSource);
    EXPECT_FLOAT_EQ(controller->BGMAudioSource->volume, 0.4f);
    player.SetVolumne(0.8f);
    EXPECT_FLOAT_EQ(controller->BGMAudioSource->volume, 0.8f);
    // Two track lengths pass, so the volume checked next belongs to a later start, which takes it
    // from the player's stored value.
    StepSeconds(0.5);
    ASSERT_TRUE(controller->BGMAudioSource);
    EXPECT_FLOAT_EQ(controller->BGMAudioSource->volume, 0.8f);
}

TEST_F(BGMPlayerTest, ATrackEndingAfterThePlayerIsGoneStartsNothing) {
    auto player = std::make_unique<BGMPlayer>("exercises-voice", 4);
    player->RandomLoopPlay();
    StepFrames(1);
    // The player goes while its track is still playing; the 1 s that follows takes in the track's
    // end at 0.25 s.
    player.reset();
    size_t before = loadRequests.size();
    StepSeconds(1);
    EXPECT_EQ(loadRequests.size(), before);
}
