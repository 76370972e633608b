/*
 * Builds a WAV file from the inside out: the number writers append bytes, Chunk adds an id and
 * size to a body, and Riff wraps the finished chunks. Format values are written as given,
 * unchecked, so a test can also describe a format that does not fit its data. ConstantClip goes
 * round the file format and creates the clip from samples.
 */
#pragma once
// Test support: WAV files built in memory, and clips of known content.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace audio_test {

// Low byte first whatever the host's order, as RIFF wants: 0x1234 becomes 34 12.
inline void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
inline void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline std::string Chunk(const char* id, const std::string& body) {
    std::string s(id, 4);
    PutU32(s, static_cast<uint32_t>(body.size()));
    s += body;
    // Chunks start on even offsets. The padding byte is not counted in the size: a 3-byte body
    // states 3 and takes up 4.
    if (body.size() & 1) s.push_back('\0');
    return s;
}
inline std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string f;
    PutU16(f, tag);
    PutU16(f, channels);
    PutU32(f, rate);
    // Bytes per second, then bytes per frame: 192000 and 4 for 16-bit stereo at 48000 Hz.
    PutU32(f, rate * channels * bits / 8);
    PutU16(f, static_cast<uint16_t>(channels * bits / 8));
    PutU16(f, bits);
    return f;
}
inline std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    PutU32(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}
inline std::string Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                       const std::string& data) {
    return Riff(Chunk("fmt ", FmtBody(tag, channels, rate, bits)) + Chunk("data", data));
}
// 16-bit PCM from samples (interleaved).
inline std::string Wav16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    std::string data;
    for (int16_t v : samples) PutU16(data, static_cast<uint16_t>(v));
    return Wav(1, channels, rate, 16, data);
}

// A mono clip holding one value throughout.
inline std::shared_ptr<AudioClip> ConstantClip(const std::string& name, int16_t value, int frames,
                                               int rate = 48000, int channels = 1) {
    return AudioClip::Create(name, channels, rate,
                             std::vector<int16_t>(static_cast<size_t>(frames) * channels, value));
}

}  // namespace audio_test
