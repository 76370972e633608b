#pragma once
// The engine side of sound: every AudioSource of the engine, advanced by the real clock on the main
// thread, and the mix of what they play for a device to pull (AudioOutput).
//
// Two views of each playing sound:
//   - the source's own clock (AudioSource::time), advanced in the input phase by real elapsed
//     time, so a paused game (timeScale 0) keeps its sound going and headless runs behave as
//     the app does;
//   - the mixer's voice, a cursor into the clip advanced by the frames the device consumes.
// After each frame the main thread publishes the sources' state (Publish). A voice follows its
// source's parameters at once and its position only when the source started or jumped (a new
// voice key) or drifted far, so the sound does not stutter between frames.
//
// Locking: m_lock guards the voice list. Mix holds it for the whole call; Publish holds it while
// merging. Clips are immutable and shared, so a voice never copies PCM. Nothing else is shared
// with the audio thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

class AudioSource;

// One playing sound as the main thread describes it.
struct AudioVoiceState {
    uint64_t key = 0;  // new for every start or jump of the sound
    std::shared_ptr<const AudioClip> clip;
    double time = 0;  // seconds into the clip by the engine clock
    float gain = 1;   // volume after mute and the listener's volume
    float pitch = 1;
    bool loop = false;
    bool paused = false;
};

class AudioMixer : public EngineService, public AudioOutput {
public:
    // A voice further than this from its source's clock is moved back to it.
    static constexpr double kMaxDriftSeconds = 0.25;

    AudioMixer() = default;
    ~AudioMixer() override;

    // Main thread. Opens the backend on this mixer, closing the one before; false with `error`
    // set when it does not open (the engine then stays silent).
    bool Attach(std::unique_ptr<AudioBackend> backend, std::string& error);
    void Detach();
    AudioBackend* backend() const { return m_backend.get(); }

    // Main thread. Replaces the set of voices; a voice whose key is not in `voices` ends.
    void Publish(const std::vector<AudioVoiceState>& voices);
    uint64_t NewVoiceKey() { return m_nextKey++; }

    // Main thread: the sources of this engine and the frame steps InstallAudio hooks in.
    void AddSource(AudioSource* source);
    void AdvanceSources();
    void PublishSources();

    // What AudioListener::volume and AudioListener::pause read and set.
    float listenerVolume = 1;
    bool listenerPause = false;

    // Any one thread at a time (the device's).
    void Mix(float* interleavedStereo, int frames, int sampleRate) override;

    // How many voices the mixer holds now (any thread).
    size_t VoiceCount();

private:
    friend void InstallAudio(Engine& engine);

    struct Voice {
        uint64_t key = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip frames
        float gain = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        bool ended = false;
    };
    static void MixVoice(Voice& v, float* out, int frames, int sampleRate);

    std::mutex m_lock;
    std::vector<Voice> m_voices;  // guarded by m_lock

    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Ref<AudioSource>> m_sources;
    uint64_t m_nextKey = 1;
    double m_lastReal = 0;
    bool m_installed = false;
};

// Hooks the sources into the engine's frames (advance in the input phase, publish after the
// frame) and registers the clip loaders. A second call does nothing.
void InstallAudio(Engine& engine);
// The mixer of the current engine, for a front end to attach its backend to.
AudioMixer& CurrentAudioMixer();
