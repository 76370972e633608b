/*
 * Runs sources through engine frames and checks when they play, where their clock stands and when
 * they stop. The fixture makes the sources and steps the engine, and the clips have known lengths,
 * so expected times follow by arithmetic. State changes made by a call are checked at once, while
 * those that depend on the clock need at least one frame to show.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"

using namespace audio_test;

namespace {
// At ConstantClip's default rate of 48000 Hz, 48000 frames last one second and 24000 half a
// second.
const auto kOneSecond = ConstantClip("one", 1000, 48000);
const auto kHalfSecond = ConstantClip("half", 1000, 24000);
}  // namespace

class AudioSourceTest : public AudioFixture {
protected:
    // Frames until the source stops, in seconds; -1 when it still plays after `limit`.
    double SecondsUntilStopped(AudioSource* src, double limit = 5) {
        // The 1e-9 keeps rounding from losing the last frame before the limit. The result is a
        // whole number of frames, so callers allow half a frame of error, and a source that is
        // already stopped gives one frame, not 0.
        for (int frames = 1; frames * kFrame <= limit + 1e-9; ++frames) {
            StepFrames(1);
            if (!src->isPlaying()) return frames * kFrame;
        }
        return -1;
    }
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthByRealTime) {
    struct Row {
        const char* what;
        float pitch;
        float timeScale;
        double seconds;
    };
    const Row rows[] = {
        {"plain", 1, 1, 1.0},
        {"pitch 2 halves the time", 2, 1, 0.5},
        {"pitch 0.5 doubles it", 0.5f, 1, 2.0},
        {"timeScale 0 does not stop audio", 1, 0, 1.0},
        {"slow motion leaves it alone", 1, 0.25f, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Time::set_timeScale(r.timeScale);
        AudioSource* src = MakeSource(kOneSecond);
        src->pitch = r.pitch;
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        EXPECT_NEAR(SecondsUntilStopped(src), r.seconds, kFrame / 2);
        EXPECT_EQ(src->time(), 0.0f);
    }
    // The last row leaves the scale at 0.25.
    Time::set_timeScale(1);
}

TEST_F(AudioSourceTest, TimeRunsThenStopsAtTheEnd) {
    AudioSource* src = MakeSource(kOneSecond);
    src->Play();
    StepSeconds(0.5);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5, 1e-4);
    // The steps add up to the clip's length only within rounding; without the slack in
    // AdvanceClock the source could play one frame longer.
    StepSeconds(0.5);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingWrapsAround) {
    AudioSource* src = MakeSource(kHalfSecond);
    src->loop = true;
    src->Play();
    // Two whole passes of 0.5 s and half of a third, which leaves the clock at 0.25.
    StepSeconds(1.25);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25, 1e-3);
    // Switching the loop off lets the current pass be the last.
    src->loop = false;
    StepSeconds(0.25);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsTheTime) {
    AudioSource* src = MakeSource(kOneSecond);
    src->Play();
    StepSeconds(0.3);
    src->Pause();
    // Longer than the whole clip, so a clock that ran on during the pause would have ended it.
    StepSeconds(2);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.3, 1e-4);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(SecondsUntilStopped(src), 0.7, kFrame / 2);
}

TEST_F(AudioSourceTest, PlayStopAndSetTime) {
    AudioSource* src = MakeSource(kOneSecond);
    src->set_time(0.75f);  // while stopped: where the next Play starts
    src->Play();
    EXPECT_NEAR(src->time(), 0.75, 1e-6);
    EXPECT_NEAR(SecondsUntilStopped(src), 0.25, kFrame / 2);

    // The clip ran out above, which put the time back to 0, so this starts at the beginning and
    // not at 0.75.
    src->Play();
    StepSeconds(0.5);
    src->Play();  // playing: starts over
    EXPECT_EQ(src->time(), 0.0f);
    src->set_time(5);  // clamped to the clip
    EXPECT_FLOAT_EQ(src->time(), 1.0f);
    // Seeking to the end does not stop the source by itself; the next clock step does.
    StepFrames(1);
    EXPECT_FALSE(src->isPlaying());

    src->Play();
    StepSeconds(0.2);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);

    src->clip = nullptr;  // no clip, no sound
    src->Play();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsIt) {
    AudioSource* src = MakeSource(kOneSecond);
    src->Play();
    StepSeconds(0.2);
    src->clip = kHalfSecond;
    // The change is noticed only when the clock advances, so one frame has to pass. That also
    // resets the time, and the new clip then plays its full 0.5 s instead of starting at 0.2.
    StepFrames(1);
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    EXPECT_NEAR(SecondsUntilStopped(src), 0.5, kFrame / 2);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndEndByTheirLength) {
    AudioSource* src = MakeSource(kOneSecond);
    // No main clip is playing here, so the one-shot alone makes isPlaying true. Its volume scale
    // has no effect on its length.
    src->PlayOneShot(kHalfSecond, 0.5f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(SecondsUntilStopped(src), 0.5, kFrame / 2);

    src->Play();
    src->PlayOneShot(kHalfSecond);
    StepSeconds(0.25);
    // Both still have sound left at this point, 0.75 s of the clip and 0.25 s of the one-shot, so
    // only Stop can have ended them.
    src->Stop();  // ends both
    EXPECT_FALSE(src->isPlaying());
    StepFrames(1);
    EXPECT_FALSE(src->isPlaying());

    src->PlayOneShot(nullptr);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, InactiveSourcesDoNotPlay) {
    AudioSource* src = MakeSource(kOneSecond);
    src->Play();
    StepSeconds(0.2);
    src->gameObject()->SetActive(false);  // disabling stops
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    bool warned = false;
    // The warning also carries the object's name, so only its fixed part is searched for.
    for (auto& line : engine->Log().recent)
        warned |= line.find("cannot play a disabled audio source") != std::string::npos;
    EXPECT_TRUE(warned);

    // Play on awake starts it again whenever it is enabled.
    src->gameObject()->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    src->set_enabled(false);
    EXPECT_FALSE(src->isPlaying());
    src->playOnAwake = false;
    src->set_enabled(true);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, TheListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
    AudioSource* held = MakeSource(kOneSecond, "Held");
    AudioSource* menu = MakeSource(kOneSecond, "Menu");
    menu->ignoreListenerPause = true;
    held->Play();
    menu->Play();
    StepSeconds(0.25);
    AudioListener::set_pause(true);
    StepSeconds(0.5);
    EXPECT_NEAR(held->time(), 0.25, 1e-4);
    EXPECT_NEAR(menu->time(), 0.75, 1e-4);
    AudioListener::set_pause(false);
    // The held source goes on from 0.25 to 0.75, while the other would reach 1.25, past its
    // one-second end, and has stopped.
    StepSeconds(0.5);
    EXPECT_NEAR(held->time(), 0.75, 1e-4);
    EXPECT_FALSE(menu->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheEngine) {
    AudioSource* src = MakeSource(kOneSecond);
    src->Play();
    Object::Destroy(src->gameObject());
    StepSeconds(2);  // would touch a dead source if it were still listed
    // A new source still gets its clock after the other one is gone.
    AudioSource* next = MakeSource(kHalfSecond);
    next->Play();
    EXPECT_NEAR(SecondsUntilStopped(next), 0.5, kFrame / 2);
}
