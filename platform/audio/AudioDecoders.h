#pragma once
// Decoders behind AudioClip::Decode. Each answers false with a short reason (not naming the clip;
// the caller does) when the bytes are not a sound it can read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedAudio {
    int channels = 0;
    int frequency = 0;
    std::vector<int16_t> interleaved;
};

// RIFF/WAVE: PCM 8 (unsigned), 16, 24 and 32-bit, IEEE float 32/64-bit, also in the extensible
// format. Every chunk size is checked against what is left of the file.
bool DecodeWav(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& error);
// Ogg Vorbis, through libvorbisfile reading from the bytes in memory. The first logical stream's
// layout holds for the clip: decoding stops where a chained stream changes it.
bool DecodeVorbis(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& error);
