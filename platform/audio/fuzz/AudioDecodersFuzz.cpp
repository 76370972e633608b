// libFuzzer target: any bytes decode as WAV or Ogg Vorbis or give an error, without a crash, a
// leak or an unbounded allocation. Seed it with testdata/ and a few WAV files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/AudioDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedAudio out;
    std::string error;
    DecodeWav(data, size, out, error);
    DecodeVorbis(data, size, out, error);
    return 0;
}
