#pragma once
// A sound device as a front end provides it: desktop/SdlAudio opens an SDL audio device,
// HeadlessAudio opens nothing. A new backend fills these three entry points.
#include <string>

#include "platform/audio/AudioOutput.h"

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts pulling from `output` (on the device's thread). False with `error` set when the
    // device does not open; the engine then plays silently, as headless.
    virtual bool Open(AudioOutput& output, std::string& error) = 0;
    // Stops pulling. Once it returns no call to Mix is running or will start, so the output may
    // go away. Closing a backend that is not open does nothing.
    virtual void Close() = 0;
    // The rate the device asks Mix for, in frames per second.
    virtual int sampleRate() const = 0;
};
