/*
 * Pulls audio from a headless device and checks the samples against values worked out from the
 * clips. Clips hold a constant or a ramp, so a sample's value tells the gain or the position the
 * voice had. Most tests publish and pull without stepping the engine, which holds the sources'
 * clocks still; the drift and clock tests step it on purpose, and the last one mixes on a second
 * thread.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/AudioFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/HeadlessAudio.h"

using namespace audio_test;

namespace {

// The device's rate. A clip of the same rate at pitch 1 advances exactly one clip frame per output
// frame.
constexpr int kRate = 48000;

// A mono clip whose sample i is i * step, so a mixed value tells where the voice was.
std::shared_ptr<AudioClip> Ramp(int frames, int rate, int step = 1) {
    // The largest value, (frames - 1) * step, has to fit 16 bits; the longest ramp here reaches
    // 1999 * 10 = 19990.
    std::vector<int16_t> pcm(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) pcm[i] = static_cast<int16_t>(i * step);
    return AudioClip::Create("ramp", 1, rate, std::move(pcm));
}

// The same scale the mixer uses: 16384 becomes 0.5.
float Unit(int value) {
    return value / 32768.0f;
}

}  // namespace

class AudioMixerTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        auto backend = std::make_unique<HeadlessAudio>(kRate);
        // The pointer is taken before the move hands ownership to the mixer. It dangles once the
        // mixer detaches, so a test that calls Detach must not pull afterwards.
        device = backend.get();
        std::string error;
        ASSERT_TRUE(mixer().Attach(std::move(backend), error)) << error;
    }
    // Publishes what the sources play, as the end of a frame does, without a frame's time
    // passing; then the device asks for `frames`.
    std::vector<float> PlayAndPull(int frames) {
        mixer().PublishSources();
        return device->Pull(frames);
    }

    HeadlessAudio* device = nullptr;
};

TEST_F(AudioMixerTest, VolumeScalesTheAmplitude) {
    const struct {
        float volume;
        float listener;
        bool mute;
        float expected;
    } rows[] = {
        {1, 1, false, 0.5f},     {0.5f, 1, false, 0.25f},  // half the volume, half the amplitude
        {1, 0.5f, false, 0.25f}, {0.5f, 0.5f, false, 0.125f}, {1, 1, true, 0}, {0, 1, false, 0},
    };
    AudioSource* src = MakeSource(ConstantClip("half", 16384, kRate));
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "volume " << r.volume << " listener " << r.listener << " mute " << r.mute);
        src->volume = r.volume;
        src->mute = r.mute;
        AudioListener::set_volume(r.listener);
        src->Play();
        auto out = PlayAndPull(256);
        // 256 stereo frames are 512 floats.
        ASSERT_EQ(out.size(), 512u);
        for (float s : out) ASSERT_FLOAT_EQ(s, r.expected);
    }
}

TEST_F(AudioMixerTest, ChannelsSumAndClamp) {
    // Stereo keeps its sides; mono plays on both.
    std::vector<int16_t> lr;
    for (int i = 0; i < 1000; ++i) lr.insert(lr.end(), {8192, -4096});
    AudioSource* stereo = MakeSource(AudioClip::Create("lr", 2, kRate, lr));
    AudioSource* mono = MakeSource(ConstantClip("m", 4096, 1000));
    stereo->Play();
    mono->Play();
    auto out = PlayAndPull(100);
    // The left side is 8192 + 4096 = 12288, or 0.375; on the right the two sounds cancel to 0.
    EXPECT_FLOAT_EQ(out[0], Unit(8192 + 4096));
    EXPECT_FLOAT_EQ(out[1], Unit(-4096 + 4096));

    AudioSource* loud = MakeSource(ConstantClip("loud", 30000, kRate));
    AudioSource* louder = MakeSource(ConstantClip("louder", 30000, kRate));
    stereo->Stop();
    mono->Stop();
    loud->Play();
    louder->Play();
    out = PlayAndPull(10);
    // 60000 / 32768 is about 1.83 before the clamp.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

// On the ramp, output frame i should read position step * i, at 10 units per clip frame. For the
// half-rate clip, frame 1 falls halfway between 0 and 10 and so gives 5, which only interpolation
// yields. The farthest position, 63 * 2 = 126, stays well inside the 2000 frames, so no row meets
// the clip's end.
TEST_F(AudioMixerTest, ResamplesForFrequencyAndPitch) {
    const struct {
        const char* what;
        int clipRate;
        float pitch;
        float step;  // clip frames per output frame
    } rows[] = {
        {"same rate", kRate, 1, 1},
        {"half-rate clip, interpolated", kRate / 2, 1, 0.5f},
        {"pitch 2 skips every other frame", kRate, 2, 2},
        {"22050 Hz at pitch 1.5", 22050, 1.5f, 22050.0f * 1.5f / kRate},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        AudioSource* src = MakeSource(Ramp(2000, r.clipRate, 10));
        src->pitch = r.pitch;
        src->Play();
        auto out = PlayAndPull(64);
        for (int i = 0; i < 64; ++i) ASSERT_NEAR(out[2 * i], Unit(10) * r.step * i, 1e-6) << i;
        // Stopped so that the next row's source sounds alone.
        src->Stop();
    }
}

TEST_F(AudioMixerTest, EndsOrLoopsAtTheClipEnd) {
    AudioSource* once = MakeSource(Ramp(100, kRate, 100));
    once->Play();
    auto out = PlayAndPull(150);
    // The last clip frame, 99 * 100 = 9900, still sounds; the output after it must be silent, not
    // a held last value.
    EXPECT_FLOAT_EQ(out[2 * 99], Unit(9900));
    for (int i = 100; i < 150; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
    once->Stop();

    AudioSource* looping = MakeSource(Ramp(100, kRate, 100));
    looping->loop = true;
    looping->Play();
    out = PlayAndPull(250);
    for (int i : {0, 100, 200}) EXPECT_EQ(out[2 * i], 0.0f) << i;
    // Output frame 142 wraps to clip frame 42, worth 4200.
    for (int i : {42, 142, 242}) EXPECT_FLOAT_EQ(out[2 * i], Unit(4200)) << i;
}

TEST_F(AudioMixerTest, PausedAndStoppedSourcesAreSilent) {
    AudioSource* src = MakeSource(ConstantClip("c", 10000, kRate));
    src->Play();
    EXPECT_FLOAT_EQ(PlayAndPull(8)[0], Unit(10000));
    src->Pause();
    EXPECT_EQ(PlayAndPull(8)[0], 0.0f);
    EXPECT_EQ(mixer().VoiceCount(), 1u);  // kept, to go on from where it was
    src->UnPause();
    EXPECT_FLOAT_EQ(PlayAndPull(8)[0], Unit(10000));
    // The listener's pause silences the source without the source itself being paused, so lifting
    // it needs no UnPause.
    AudioListener::set_pause(true);
    EXPECT_EQ(PlayAndPull(8)[0], 0.0f);
    AudioListener::set_pause(false);
    src->Stop();
    EXPECT_EQ(PlayAndPull(8)[0], 0.0f);
    EXPECT_EQ(mixer().VoiceCount(), 0u);
}

TEST_F(AudioMixerTest, VoicesFollowJumpsAndFarDrift) {
    // One value per millisecond of the clip.
    std::vector<int16_t> ms(kRate);
    // There are 48 frames in a millisecond at this rate, and integer division keeps the value
    // constant across them; the last is 999.
    for (int i = 0; i < kRate; ++i) ms[i] = static_cast<int16_t>(i / 48);
    AudioSource* src = MakeSource(AudioClip::Create("ms", 1, kRate, ms));
    auto millis = [](float sample) { return sample * 32768.0f; };
    src->Play();
    EXPECT_EQ(millis(PlayAndPull(1)[0]), 0.0f);  // the voice begins where the source began
    src->set_time(0.5f);
    // 0.5 s is frame 24000, and 24000 / 48 = 500.
    EXPECT_EQ(millis(PlayAndPull(1)[0]), 500.0f);  // a jump moves it

    // The device stalls while the game runs on: the voice catches up to within the drift limit.
    StepSeconds(0.4);
    // The source's clock reaches 0.9 s while the voice, with nobody pulling, waits near 500 ms.
    // Each publish moves it only once it lags by more than 250 ms, so it may end anywhere from 650
    // to 900.
    float caughtUp = millis(PlayAndPull(1)[0]);
    EXPECT_GE(caughtUp, 900.0f - 1000 * AudioMixer::kMaxDriftSeconds);
    EXPECT_LE(caughtUp, 900.0f);

    // Smaller differences are left alone, so the sound runs on without a skip.
    StepFrames(1);
    // One more frame should leave the lag under the limit, so the voice goes on from its own
    // cursor. 480 output frames are 10 ms of the clip; the tolerance of 1 covers the ramp's
    // millisecond steps.
    auto out = PlayAndPull(480);
    EXPECT_NEAR(millis(out[0]), caughtUp, 1);
    EXPECT_NEAR(millis(out[2 * 479]), caughtUp + 10, 1);
}

TEST_F(AudioMixerTest, HeadlessWithoutADeviceStillRunsTheClock) {
    // Without a backend PublishSources returns early, so no voices appear, yet the input-phase
    // hook still advances the source until its clip runs out.
    mixer().Detach();
    AudioSource* src = MakeSource(ConstantClip("c", 1000, kRate / 2));
    src->Play();
    StepSeconds(0.25);
    EXPECT_EQ(mixer().VoiceCount(), 0u);
    EXPECT_TRUE(src->isPlaying());
    StepSeconds(0.25);
    EXPECT_FALSE(src->isPlaying());
}

// Runs Mix against the per-frame publishing while sources start, stop and jump. The fixture's
// headless device stays attached because nothing is published without a backend, but the thread
// calls the mixer directly and does not pull through it.
TEST_F(AudioMixerTest, MixesOnAnotherThreadWhileTheGameRuns) {
    std::atomic<bool> done{false};
    std::atomic<int> pulls{0};
    // The thread only raises this flag; the main thread checks it after the join.
    std::atomic<bool> outOfRange{false};
    AudioOutput& output = mixer();
    std::thread audioThread([&] {
        std::vector<float> buffer(2 * 256);
        while (!done) {
            output.Mix(buffer.data(), 256, kRate);
            for (float s : buffer)
                if (std::abs(s) > 1.0f) outOfRange = true;
            ++pulls;
            std::this_thread::yield();
        }
    });
    auto clip = ConstantClip("c", 3000, 4800);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 8; ++i) sources.push_back(MakeSource(clip, "S" + std::to_string(i)));
    for (int frame = 0; frame < 300; ++frame) {
        // The sources take turns, and the intervals 3, 7, 11 and 13 overlap differently over the
        // frames, so the actions meet in many combinations.
        AudioSource* s = sources[frame % sources.size()];
        if (frame % 3 == 0) s->Play();
        if (frame % 7 == 0) s->PlayOneShot(clip, 0.5f);
        if (frame % 11 == 0) s->Stop();
        if (frame % 13 == 0) s->set_time(0.05f);
        StepFrames(1);
    }
    while (pulls < 10) std::this_thread::yield();
    // The thread must have finished before the test leaves, since it uses the mixer and these
    // locals by reference.
    done = true;
    audioThread.join();
    EXPECT_FALSE(outOfRange);
    // Detach empties the voice list itself, whether or not sources are still playing.
    mixer().Detach();
    EXPECT_EQ(mixer().VoiceCount(), 0u);
}
