/*
 * Feeds DecodeWav small WAV images built in memory, partly by the helpers here and partly by those
 * of AudioTestClips.h. One table pairs readable clips with the exact samples they must give, the
 * other pairs damaged ones with a fragment of the expected reason. Each case gets a fresh output
 * and error string, and SCOPED_TRACE puts its description into a failure message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioDecoders.h"
#include "platform/audio/AudioTestClips.h"

using namespace audio_test;

namespace {

// Takes ints so that bytes above 127 can be listed without a narrowing error where char is signed;
// the cast keeps their bit pattern.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}
// Appends the floats in the host's byte order, which is also how Sample copies them back.
std::string Floats(std::initializer_list<float> values) {
    std::string s;
    for (float f : values) s.append(reinterpret_cast<const char*>(&f), 4);
    return s;
}
std::string Doubles(std::initializer_list<double> values) {
    std::string s;
    for (double d : values) s.append(reinterpret_cast<const char*>(&d), 8);
    return s;
}
// Adds 24 bytes to the 16 of FmtBody, reaching exactly the 40 that ReadFormat asks for. The
// sub-format lands at 16 + 2 + 2 + 4 = 24, the offset ReadFormat takes the tag from.
std::string Extensible(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormat) {
    std::string f = FmtBody(0xFFFE, channels, rate, bits);
    // Counts what follows this field: 2 + 4 + 2 + 14 = 22.
    PutU16(f, 22);    // extra bytes
    PutU16(f, bits);  // valid bits
    PutU32(f, 0);     // channel mask
    PutU16(f, subFormat);
    // The length is given because the literal starts with a zero byte, where a plain C string
    // would end.
    f += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return f;
}
// A RIFF whose header size is patched to `riffSize`.
std::string WithRiffSize(std::string wav, uint32_t riffSize) {
    std::string size;
    PutU32(size, riffSize);
    // Overwrites the four size bytes in place, so the length of the file stays the same and just
    // its header disagrees.
    wav.replace(4, 4, size);
    return wav;
}

struct GoodCase {
    const char* what;
    std::string bytes;
    int channels;
    int frequency;
    // Interleaved: for stereo, left and right alternate, and the count is frames times channels.
    std::vector<int16_t> samples;
};

struct BadCase {
    const char* what;
    // A std::string can carry the zero bytes these images are full of, provided it is built with a
    // length.
    std::string bytes;
    const char* error;  // a fragment of the reason
};

}  // namespace

TEST(WavDecoder, ReadsEveryPcmAndFloatLayout) {
    // Includes both ends of the 16-bit range, which must come through unchanged.
    const std::string stereo16 = Wav16(2, 44100, {1000, -1000, 32767, -32768});
    // The expected values follow from the conversions in Sample. For 24 bits, FF FF 7F keeps its
    // upper two bytes, 0x7FFF, or 32767; for 32 bits, an upper half of 0x4000 gives 16384. In the
    // partial frame case, six bytes at four to a stereo frame make one frame, so the sample 3 is
    // lost.
    const GoodCase cases[] = {
        {"8-bit mono, unsigned", Wav(1, 1, 8000, 8, Bytes({0, 128, 255})), 1, 8000, {-32768, 0, 32512}},
        {"16-bit stereo", stereo16, 2, 44100, {1000, -1000, 32767, -32768}},
        {"24-bit mono keeps the top 16 bits",
         Wav(1, 1, 48000, 24, Bytes({0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x01, 0x00})),
         1,
         48000,
         {32767, -32768, 1}},
        {"32-bit PCM",
         Wav(1, 1, 22050, 32, Bytes({0, 0, 0, 0x40, 0, 0, 0, 0xC0})),
         1,
         22050,
         {16384, -16384}},
        {"32-bit float stereo, out of range clamped and NaN silenced",
         Wav(3, 2, 44100, 32, Floats({0.5f, -0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()})),
         2,
         44100,
         {16384, -16384, 32767, 0}},
        {"64-bit float", Wav(3, 1, 16000, 64, Doubles({0.25, -1.0})), 1, 16000, {8192, -32768}},
        {"extensible PCM",
         Riff(Chunk("fmt ", Extensible(1, 11025, 16, 1)) + Chunk("data", Bytes({0x10, 0x00, 0xF0, 0xFF}))),
         1,
         11025,
         {16, -16}},
        {"unknown chunks, odd-sized and padded, are skipped",
         Riff(Chunk("LIST", "abc") + Chunk("fmt ", FmtBody(1, 1, 8000, 16)) + Chunk("fact", "1234") +
              Chunk("data", Bytes({1, 0}))),
         1,
         8000,
         {1}},
        {"a trailing partial frame is dropped",
         Wav(1, 2, 8000, 16, Bytes({1, 0, 2, 0, 3, 0})),
         2,
         8000,
         {1, 2}},
        {"bytes after the RIFF are ignored", Wav16(1, 8000, {7}) + "junk", 1, 8000, {7}},
        {"an empty data chunk is a clip of no length", Wav(1, 1, 8000, 16, ""), 1, 8000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedAudio out;
        std::string error;
        // ASSERT ends the whole test at the first refused clip, since there would be no samples to
        // compare.
        ASSERT_TRUE(DecodeWav(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out, error))
            << error;
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.frequency, c.frequency);
        EXPECT_EQ(out.interleaved, c.samples);
    }
}

TEST(WavDecoder, RefusesDamagedFilesWithTheReason) {
    // A valid chunk of 8 + 16 = 24 bytes. Placed first, after the 12-byte RIFF header, it ends at
    // byte 36, the offset named in the cut header case.
    const std::string fmt16 = Chunk("fmt ", FmtBody(1, 1, 8000, 16));
    // Announces 100 bytes but carries 10, so the chunk check has to catch it, not the RIFF size
    // check.
    std::string truncatedData = fmt16 + "data";
    PutU32(truncatedData, 100);
    truncatedData += std::string(10, '\0');
    // Added to an offset in 32 bits, this size would wrap round to a small number and seem to fit.
    std::string hugeChunk = "LIST";
    PutU32(hugeChunk, 0xFFFFFFFFu);
    std::string badAlign = FmtBody(1, 2, 8000, 16);
    badAlign[12] = 3;  // block size 3 for two 16-bit channels
    // The size patched to 1000 is reported as 1008 because the 8 header bytes are added; a size of
    // 2 gives 10, short of the 12 needed. The compressed case has 4 bits as well as tag 2, and
    // expects the tag to be refused first.
    const BadCase cases[] = {
        {"empty", "", "not a RIFF/WAVE file"},
        {"not RIFF", std::string("OggS\0\0\0\0\0\0\0\0\0\0", 14), "not a RIFF/WAVE file"},
        {"RIFF but not WAVE", std::string("RIFF\x04\0\0\0AVI ", 12), "not a RIFF/WAVE file"},
        {"RIFF size beyond the file", WithRiffSize(Wav16(1, 8000, {1, 2}), 1000),
         "RIFF size says 1008 bytes"},
        {"RIFF size below the form type", WithRiffSize(Wav16(1, 8000, {1}), 2), "too small"},
        {"truncated data chunk", Riff(truncatedData), "'data' chunk of 100 bytes runs past the end"},
        {"chunk size that would wrap", Riff(hugeChunk + fmt16), "'LIST' chunk of 4294967295 bytes"},
        {"cut chunk header", Riff(fmt16 + "dat"), "chunk header at byte 36"},
        {"fmt too small", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16).substr(0, 12))), "fewer than 16"},
        {"extensible fmt too small", Riff(Chunk("fmt ", FmtBody(0xFFFE, 1, 8000, 16))), "fewer than 40"},
        {"block size mismatch", Riff(Chunk("fmt ", badAlign) + Chunk("data", "")), "block size 3"},
        {"no channels", Wav(1, 0, 8000, 16, ""), "0 channels"},
        {"no sample rate", Wav(1, 1, 0, 16, ""), "sample rate 0"},
        {"12-bit PCM", Wav(1, 1, 8000, 12, ""), "12-bit PCM is not read"},
        {"16-bit float", Wav(3, 1, 8000, 16, ""), "16-bit float is not read"},
        {"compressed", Wav(2, 1, 8000, 4, ""), "format 2 is neither PCM nor float"},
        {"extensible compressed", Riff(Chunk("fmt ", Extensible(1, 8000, 16, 2)) + Chunk("data", "")),
         "format 2"},
        {"data before fmt", Riff(Chunk("data", "ab") + fmt16), "before the fmt chunk"},
        {"two fmt chunks", Riff(fmt16 + fmt16 + Chunk("data", "")), "second fmt"},
        {"no fmt", Riff(Chunk("LIST", "abcd")), "no fmt chunk"},
        {"no data", Riff(fmt16), "no data chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedAudio out;
        std::string error;
        EXPECT_FALSE(DecodeWav(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out, error));
        // Matches a fragment, so the rest of the wording can change; the full message is printed
        // on failure.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
