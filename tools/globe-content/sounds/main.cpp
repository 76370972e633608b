// Writes the synthesised background tune as a WAV file: make-calm-tune OUT.wav
#include <cstdio>
#include <string>

#include "platform/audio/AudioTestClips.h"
#include "platform/core/AtomicFile.h"
#include "tools/globe-content/CalmTune.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-calm-tune OUT.wav\n");
        return 2;
    }
    // The in-memory WAV builder the audio tests use makes the file's bytes.
    std::string wav = audio_test::Wav16(1, CalmTune::kSampleRate, CalmTune::Render());
    std::string error;
    if (!WriteFileAtomic(argv[1], wav, Durability::NoSync, error)) {
        std::fprintf(stderr, "make-calm-tune: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
