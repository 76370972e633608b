#pragma once
// The sound device of the desktop: an SDL audio device (float32 stereo at 48 kHz) whose callback
// pulls from the engine's mixer on SDL's audio thread.
#include <SDL.h>

#include "platform/audio/AudioBackend.h"

class SdlAudio : public AudioBackend {
public:
    static constexpr int kRate = 48000;
    static constexpr int kBufferFrames = 1024;

    ~SdlAudio() override;
    bool Open(AudioOutput& output, std::string& error) override;
    void Close() override;
    int sampleRate() const override { return kRate; }

private:
    static void Callback(void* self, Uint8* stream, int bytes);

    AudioOutput* m_output = nullptr;
    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
};
