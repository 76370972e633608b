/*
 * Steps an AudioController through frames and seconds of engine time and checks which sources are
 * pooled, which are playing and when end-of-clip callbacks run. Bundle clips come from the
 * fixture's table, whose loader answers one frame after the request, so a test steps a frame
 * between asking for a new bundle clip and expecting to hear it. Built-in clips are WAV files in
 * the resources folder and play within the call itself. The checks read the controller's own state
 * directly: AudiosPool, Callbacks, BGMAudioSource and bgmGO, along with the names of its child
 * objects.
 */
#include "framework/AudioController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/AudioControllerFixture.h"
#include "platform/core/SceneManager.h"

namespace {

const std::string kVoice = "dinosaur-voice-cn";

// The controller builds the key, so these tests follow whatever format it pools bundle clips
// under; the same string also names the child object.
std::string Key(const std::string& clip) {
    return AudioController::BundleClipKey(kVoice, clip);
}

}  // namespace

class AudioControllerTest : public AudioControllerFixture {
protected:
    // The base SetUp goes first because WriteClip needs the resources folder it prepares. Clips
    // last one second each, so the times stepped in the tests compare directly with a clip's end
    // at 1.0 s.
    void SetUp() override {
        AudioControllerFixture::SetUp();
        for (const char* name : {"a1", "a2", "a3", "a4", "a5", "a6", "a7"}) AddBundleClip(kVoice, name, 1.0);
        WriteClip("Voice/music/click", 1.0);
    }

    // The load request is recorded during this call, but a clip that is not pooled yet plays after
    // the next frame.
    void Narrate(const std::string& clip, std::function<void()> action = nullptr) {
        controller->PlayClipInAssetBundle(kVoice, clip, 1, std::move(action));
    }
};

// The pool holds five sources, so the sixth narration pushes out a1, the one used longest ago,
// although it is still playing.
TEST_F(AudioControllerTest, SixNarrationsKeepFiveSourcesAndEvictTheOldestWithItsCallback) {
    int firstDone = 0;
    Narrate("a1", [&] { ++firstDone; });
    // A frame after each request lets its load finish, so the clips enter the pool in the order
    // they were asked for.
    StepFrames(1);
    ASSERT_TRUE(Playing(Key("a1")));
    for (const char* name : {"a2", "a3", "a4", "a5", "a6"}) {
        Narrate(name);
        StepFrames(1);
    }

    EXPECT_EQ(controller->AudiosPool.size(), 5u);
    EXPECT_EQ(Pooled(Key("a1")), nullptr);
    EXPECT_TRUE(Playing(Key("a6")));
    EXPECT_EQ(Children(), (std::vector<std::string>{Key("a2"), Key("a3"), Key("a4"), Key("a5"), Key("a6")}));
    // Two seconds is well past the end of the one-second a1, so a callback that survived the
    // eviction would have run by now.
    StepSeconds(2);
    EXPECT_EQ(firstDone, 0) << "eviction cancels the evicted clip's callback";
}

TEST_F(AudioControllerTest, ReplayingAPooledClipReusesItsSourceAndMakesItMostRecent) {
    Narrate("a1");
    Narrate("a2");
    StepFrames(1);
    AudioSource* first = Pooled(Key("a1"));
    ASSERT_NE(first, nullptr);

    // No frame is stepped before these checks: the clip is already pooled, so the replay needs no
    // load and moves its child to the end at once.
    Narrate("a1");
    EXPECT_EQ(Pooled(Key("a1")), first);
    EXPECT_EQ(controller->AudiosPool.size(), 2u);
    EXPECT_EQ(LoadsOf(kVoice, "a1"), 1);
    EXPECT_EQ(Children().back(), Key("a1"));

    // a2 is now the one used longest ago, so it goes first.
    for (const char* name : {"a3", "a4", "a5", "a6"}) Narrate(name);
    // Four more clips on top of two make six, one over the limit, so exactly one source has to go.
    StepFrames(1);
    EXPECT_EQ(Pooled(Key("a2")), nullptr);
    EXPECT_NE(Pooled(Key("a1")), nullptr);
}

// Timeline for a one-second clip, leaving out the loading frames: it starts at 0 and again at 0.5.
// At 1.2 the first start's end has passed but the callback has not run; at 1.7 the second end,
// 1.5, has passed and it has run once.
TEST_F(AudioControllerTest, ARestartedClipFiresItsCallbackOnceAtTheEndOfTheLastStart) {
    struct Case {
        const char* what;
        std::function<void(AudioController*, std::function<void()>)> play;
    };
    const std::vector<Case> cases = {
        {"bundle clip", [](AudioController* c, auto a) { c->PlayClipInAssetBundle(kVoice, "a1", 1, a); }},
        {"built-in clip",
         [](AudioController* c, auto a) { c->PlayClip("click", "Voice/music/click", 1, a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int done = 0;
        c.play(controller, [&] { ++done; });
        StepFrames(2);  // the bundle clip arrives in the next frame
        StepSeconds(0.5);
        c.play(controller, [&] { ++done; });
        StepSeconds(0.7);
        EXPECT_EQ(done, 0) << "the first start's callback is replaced";
        StepSeconds(0.5);
        EXPECT_EQ(done, 1);
        // The extra wait would expose a second, late run of the callback.
        StepSeconds(2);
        EXPECT_EQ(done, 1);
    }
}

// The stop-all and pause-all calls on clips or sound silence a1 alike, and so do the single ones;
// what differs is whether its pending callback survives.
TEST_F(AudioControllerTest, StopAllCancelsCallbacksWhilePauseAllAndSingleStopsDoNot) {
    struct Case {
        const char* what;
        std::function<void(AudioController*)> act;
        bool callbackRuns;
    };
    const std::vector<Case> cases = {
        {"StopAllClips", [](AudioController* c) { c->StopAllClips(); }, false},
        {"StopAllSound", [](AudioController* c) { c->StopAllSound(); }, false},
        {"PauseAllClips", [](AudioController* c) { c->PauseAllClips(); }, true},
        {"PauseAllSound", [](AudioController* c) { c->PauseAllSound(); }, true},
        {"StopClip", [](AudioController* c) { c->StopClip(Key("a1")); }, true},
        {"PauseClip", [](AudioController* c) { c->PauseClip(Key("a1")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int done = 0;
        Narrate("a1", [&] { ++done; });
        StepFrames(1);
        // Kept for the failure message below, which reports how long after the start the callback
        // was checked.
        double started = engine->TimeData().time;
        ASSERT_TRUE(Playing(Key("a1")));
        StepSeconds(0.3);
        c.act(controller);
        EXPECT_FALSE(Playing(Key("a1")));
        // The callback keeps the clip's length from the start, not from the pause.
        StepSeconds(0.6);
        // 0.3 + 0.6 = 0.9 s since the start, just short of the clip's one second; the next 0.2 s
        // takes it to 1.1, past the end.
        EXPECT_EQ(done, 0);
        StepSeconds(0.2);
        EXPECT_EQ(done, c.callbackRuns ? 1 : 0) << "at " << engine->TimeData().time - started << " s";
        StepSeconds(2);
        EXPECT_EQ(done, c.callbackRuns ? 1 : 0);
    }
}

// The two kinds of clip fail differently: a built-in one leaves a pooled source with a null clip
// under its path, while for the bundle one the loader hands back null after a frame.
TEST_F(AudioControllerTest, AMissingClipPlaysNothingAndItsCallbackNeverRuns) {
    int done = 0;
    controller->PlayClip("nothere", "Voice/music/nothere", 1, [&] { ++done; });
    Narrate("absent", [&] { ++done; });
    StepSeconds(3);
    EXPECT_EQ(done, 0);
    ASSERT_NE(Pooled("Voice/music/nothere"), nullptr);
    EXPECT_EQ(Pooled("Voice/music/nothere")->clip, nullptr);
    EXPECT_FALSE(Playing(Key("absent")));
    // A callback entry left behind here would be one waiting for a clip that has no length.
    EXPECT_TRUE(controller->Callbacks.empty());
}

// The pool key is the full path, but the child is named "Clip" plus the short name, so the two
// strings differ for built-in clips.
TEST_F(AudioControllerTest, BuiltInClipsArePooledUnderTheirPathOnAChildNamedAfterTheClip) {
    controller->PlayClip("click", "Voice/music/click", 0.2f, nullptr);
    AudioSource* click = Pooled("Voice/music/click");
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_EQ(click->gameObject()->name, "Clipclick");
    EXPECT_FLOAT_EQ(click->volume, 1.0f) << "the volume argument has no effect";
    EXPECT_FALSE(click->loop);
}

// Both requests arrive before the loader's frame has passed, so one load serves them. The later
// callback replaces the earlier one, which is why the list ends as {2} and not {1, 2}.
TEST_F(AudioControllerTest, ASecondRequestWhileTheClipLoadsJoinsThatLoad) {
    std::vector<int> done;
    Narrate("a1", [&] { done.push_back(1); });
    Narrate("a1", [&] { done.push_back(2); });
    EXPECT_EQ(LoadsOf(kVoice, "a1"), 1);
    EXPECT_EQ(Children(), std::vector<std::string>{Key("a1")});
    StepFrames(1);
    EXPECT_TRUE(Playing(Key("a1")));
    StepSeconds(1.2);
    EXPECT_EQ(done, std::vector<int>{2});
}

// The stop comes between the request and the loader's answer. The load still completes and fills
// the pool, but the start and the callback are cancelled.
TEST_F(AudioControllerTest, StopAllWhileAClipLoadsKeepsItFromStarting) {
    int done = 0;
    Narrate("a1", [&] { ++done; });
    controller->StopAllClips();
    StepFrames(1);
    ASSERT_NE(Pooled(Key("a1")), nullptr) << "the loaded clip is still pooled";
    EXPECT_FALSE(Playing(Key("a1")));
    StepSeconds(2);
    EXPECT_EQ(done, 0);
}

TEST_F(AudioControllerTest, ACallbackMayStartTheSameClipAgain) {
    int done = 0;
    // The function captures itself by reference, so it has to outlive every callback the
    // controller still holds. The count ends the chain: runs 1 and 2 start the clip again, run 3
    // does not.
    std::function<void()> again = [&] {
        if (++done < 3) Narrate("a1", again);
    };
    Narrate("a1", again);
    // Three one-second plays plus a loading frame end shortly after 3 s, so 3.5 s covers them all.
    StepSeconds(3.5);
    EXPECT_EQ(done, 3);

    // The restarted clip's callback is pending like any other, so stop-all still reaches it.
    done = 0;
    Narrate("a1", again);
    StepSeconds(1.1);
    ASSERT_EQ(done, 1);
    // The first run has already started a1 again from inside its own callback, and that new entry
    // must not be lost when the finished one is cleared.
    EXPECT_EQ(controller->Callbacks.count(Key("a1")), 1u);
    controller->StopAllClips();
    StepSeconds(2);
    EXPECT_EQ(done, 1);
}

// The clip is one second long and loops, so after 2.5 s it is in its third pass while the callback
// has run once, at the end of the first.
TEST_F(AudioControllerTest, BuiltInBackgroundMusicLoopsOnItsOwnChildUntilStopped) {
    WriteClip("Audio/SolarVoice/tyx", 1.0);
    WriteClip("Audio/SunMoonVoice/bgm", 1.0);
    int done = 0;
    controller->PlayBGM(
        "tyx", "Audio/SolarVoice/tyx", 0.5f, [&] { ++done; }, true);
    AudioSource* bgm = controller->BGMAudioSource.Get();
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->gameObject()->name, "BGM_tyx");
    EXPECT_TRUE(bgm->loop);
    EXPECT_FLOAT_EQ(bgm->volume, 0.5f);
    StepSeconds(2.5);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_EQ(done, 1) << "the callback is timed once by the clip length";

    controller->SetBMGVolume(0.25f);
    EXPECT_FLOAT_EQ(bgm->volume, 0.25f);
    controller->PauseBGM();
    EXPECT_FALSE(bgm->isPlaying());
    controller->UnPauseBGM();
    EXPECT_TRUE(bgm->isPlaying());

    controller->PlayBGM("bgm", "Audio/SunMoonVoice/bgm", 1, nullptr, true);
    // The replaced track's child is counted after a frame, by which time just the new one is left.
    StepFrames(1);
    EXPECT_EQ(Children(), std::vector<std::string>{"BGM_bgm"});

    // A missing track still stops the current one.
    controller->PlayBGM("gone", "Audio/gone", 1, nullptr, true);
    StepFrames(1);
    EXPECT_FALSE(controller->BGMAudioSource);
    EXPECT_TRUE(Children().empty());
}

// The holder is a root object in the active scene, not a child of the controller, so loading
// another scene destroys it. That is why the scenes are written and one is loaded before any music
// starts.
TEST_F(AudioControllerTest, BundleBackgroundMusicMovesToAHolderThatGoesWithItsScene) {
    Write("scenes/Game.json", R"({ "scene": "Game", "objects": [] })");
    Write("scenes/Other.json", R"({ "scene": "Other", "objects": [] })");
    LoadScene("Game");
    AddBundleClip("pintu-voice", "bgm1", 1.0);
    AddBundleClip("pintu-voice", "bgm2", 1.0);
    int done = 0;
    controller->PlayBGMFromAssetBunle("pintu-voice", "bgm1", 0.4f, [&] { ++done; });
    StepFrames(1);

    AudioSource* bgm = controller->BGMAudioSource.Get();
    ASSERT_NE(bgm, nullptr);
    GameObject* holder = bgm->gameObject();
    EXPECT_EQ(holder, controller->bgmGO.Get());
    EXPECT_EQ(holder->name, "pintu-voice_bgm1");
    EXPECT_EQ(holder->transform()->parent(), nullptr);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_FALSE(bgm->loop);
    EXPECT_FLOAT_EQ(bgm->volume, 0.4f);
    EXPECT_EQ(Pooled("pintu-voice_bgm1"), nullptr) << "the pooled source gives up its clip";
    // The pooled child that first received the clip is gone a frame after its clip moved to the
    // holder.
    StepFrames(1);
    EXPECT_TRUE(Children().empty());

    StepSeconds(1.1);
    EXPECT_EQ(done, 1);

    // The next track reuses the holder.
    controller->PlayBGMFromAssetBunle("pintu-voice", "bgm2", 0.4f, nullptr);
    StepFrames(1);
    // Same source pointer as before: the second track swaps the clip and renames the holder
    // without creating a new object.
    EXPECT_EQ(controller->BGMAudioSource.Get(), bgm);
    EXPECT_EQ(holder->name, "pintu-voice_bgm2");

    LoadScene("Other");
    StepFrames(1);
    // The handle turns false once its object is destroyed with the old scene, so the next track
    // has to build a new holder in the scene now active.
    EXPECT_FALSE(controller->BGMAudioSource);
    controller->PlayBGMFromAssetBunle("pintu-voice", "bgm1", 1, nullptr);
    StepFrames(1);
    ASSERT_TRUE(controller->BGMAudioSource);
    EXPECT_EQ(controller->BGMAudioSource->gameObject()->scene(), SceneManager::GetActiveScenePtr());
}

// The counter is shared by both halves: it stays 0 whether the track was playing or still loading
// when StopBGM was called.
TEST_F(AudioControllerTest, StopBGMCancelsTheTrackCallbackAndAPendingTrack) {
    AddBundleClip("exercises-voice", "bgm1", 1.0);
    int done = 0;
    controller->PlayBGMFromAssetBunle("exercises-voice", "bgm1", 1, [&] { ++done; });
    StepFrames(1);
    ASSERT_TRUE(controller->BGMAudioSource);
    controller->StopBGM();
    StepFrames(1);
    EXPECT_FALSE(controller->BGMAudioSource);
    EXPECT_FALSE(controller->bgmGO);

    // Stopped while its clip still loads: it never starts.
    controller->PlayBGMFromAssetBunle("exercises-voice", "bgm1", 1, [&] { ++done; });
    controller->StopBGM();
    StepSeconds(2);
    EXPECT_FALSE(controller->BGMAudioSource);
    EXPECT_EQ(done, 0);
}

// Replaces the loader the fixture set with an empty one; the request must then end quietly,
// without playing and without running its callback.
TEST_F(AudioControllerTest, WithoutALoaderBundleClipsPlayNothing) {
    AudioController::SetBundleClipLoader(nullptr);
    int done = 0;
    Narrate("a1", [&] { ++done; });
    StepSeconds(2);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(Playing(Key("a1")));
}
