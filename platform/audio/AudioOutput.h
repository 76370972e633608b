#pragma once
// What a sound device pulls from. The engine's AudioMixer implements it; a backend (AudioBackend)
// calls Mix from its own audio thread whenever the device wants more sound.
//
// Threads: Mix may run on any one thread at a time, concurrently with the engine's main thread.
// It takes the mixer's lock for the whole call and never calls back into engine code, so it is
// safe from a device callback (SDL's audio callback, for one).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Fills `frames` stereo frames (left, right, left, ...) at `sampleRate`, overwriting whatever
    // the buffer held; silence when nothing plays. Samples stay within [-1, 1].
    virtual void Mix(float* interleavedStereo, int frames, int sampleRate) = 0;
};
