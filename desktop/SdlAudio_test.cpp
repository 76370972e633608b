// The SDL side of sound, through SDL's "disk" driver: what the callback pulls from the output lands
// in a file, so no sound card is needed.
#include "desktop/SdlAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "testing/EngineFixture.h"

namespace {

// Mix runs on SDL's audio thread while the test reads the counters, so both are atomic. Left and
// right get different constants, which lets the file check tell swapped channels from correct
// ones.
class RampOutput : public AudioOutput {
public:
    void Mix(float* out, int frames, int sampleRate) override {
        rate = sampleRate;
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = 0.25f;
            out[2 * i + 1] = -0.5f;
        }
        pulled += frames;
    }
    std::atomic<int> pulled{0};
    std::atomic<int> rate{0};
};

TEST(SdlAudio, PullsStereoFloatFramesAtItsRateUntilClosed) {
    TempDir dir;
    std::string file = dir.path + "/sound.raw";
    // SDL picks its driver inside Open, so the variables must be set first; a set driver also
    // makes SdlAudio skip its search for a sound card. They are cleared again right after Open.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    RampOutput output;
    {
        SdlAudio audio;
        std::string error;
        bool opened = audio.Open(output, error);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        if (!opened && error.find("disk") != std::string::npos)
            GTEST_SKIP() << "SDL has no disk driver: " << error;
        ASSERT_TRUE(opened) << error;
        EXPECT_EQ(audio.sampleRate(), 48000);
        // Waits at most 200 * 10 ms = 2 seconds for 4096 frames, and leaves early once they have
        // been pulled.
        for (int i = 0; i < 200 && output.pulled < 4 * SdlAudio::kBufferFrames; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio.Close();
    }
    // Read after Close has waited out a running callback, so a later increase would mean a pull
    // after closing.
    int pulled = output.pulled;
    EXPECT_GE(pulled, 2 * SdlAudio::kBufferFrames);
    EXPECT_EQ(output.rate, 48000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(output.pulled, pulled) << "no pull after Close";

    std::ifstream in(file, std::ios::binary);
    // One buffer: 1024 frames of two floats. The last of them is the right channel of frame 1023.
    std::vector<float> samples(2 * SdlAudio::kBufferFrames);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(samples.data()),
                        static_cast<std::streamsize>(samples.size() * sizeof(float))));
    EXPECT_FLOAT_EQ(samples[0], 0.25f);
    EXPECT_FLOAT_EQ(samples[1], -0.5f);
    EXPECT_FLOAT_EQ(samples.back(), -0.5f);
}

}  // namespace
