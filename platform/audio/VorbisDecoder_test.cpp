#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTestClips.h"
#include "testing/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Made with oggenc as testdata/README.md shows: 11025 frames of a 440 Hz sine at 22050 Hz, mono.
std::string CommittedTone() {
    return ReadAll(fs::path(__FILE__).parent_path() / "testdata" / "tone-22050-mono-0.5s.ogg");
}

// A sine of `frames` at `rate`, encoded now by oggenc (vorbis-tools); "" when oggenc is missing.
std::string EncodeWithOggenc(const TempDir& dir, int channels, int rate, int frames) {
    if (std::system("command -v oggenc >/dev/null 2>&1") != 0) return "";
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(
                static_cast<int16_t>(10000 * std::sin(2 * std::numbers::pi * 330.0 * i / rate)));
    fs::path wav = fs::path(dir.path) / "in.wav";
    fs::path ogg = fs::path(dir.path) / "out.ogg";
    std::ofstream(wav, std::ios::binary) << audio_test::Wav16(static_cast<uint16_t>(channels), rate, samples);
    std::string command = "oggenc -Q -q 1 -o '" + ogg.string() + "' '" + wav.string() + "'";
    if (std::system(command.c_str()) != 0) return "";
    return ReadAll(ogg);
}

// `bytes` with the four bytes at `at` set to `value`, and the CRC of the page holding them set
// again, so that the Ogg layer passes the page on and the Vorbis header itself is what is wrong.
std::string Patched(std::string bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    size_t start = bytes.rfind("OggS", at);
    auto* page = reinterpret_cast<unsigned char*>(bytes.data() + start);
    ogg_page og{};
    og.header = page;
    og.header_len = 27 + page[26];
    for (int i = 0; i < page[26]; ++i) og.body_len += page[27 + i];
    og.body = page + og.header_len;
    ogg_page_checksum_set(&og);
    return bytes;
}

// The comment header holds "\x03vorbis", the vendor text's length and text, then the comment count.
size_t VendorLengthAt(const std::string& ogg) {
    return ogg.find("\x03vorbis") + 7;
}
size_t CommentCountAt(const std::string& ogg) {
    size_t vendorLength = VendorLengthAt(ogg);
    return vendorLength + 4 + static_cast<uint8_t>(ogg[vendorLength]);
}

float Peak(const AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.pcm()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak / 32768.0f;
}

}  // namespace

TEST(VorbisDecoder, DecodesTheCommittedToneToItsLength) {
    std::string error;
    auto clip = AudioClip::Decode(CommittedTone(), "tone", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 11025);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // The sine was written at 12000 / 32768 of full scale.
    EXPECT_NEAR(Peak(*clip), 0.366f, 0.06f);
}

TEST(VorbisDecoder, DecodesAFreshStereoEncoding) {
    TempDir dir;
    std::string ogg = EncodeWithOggenc(dir, 2, 44100, 33075);
    if (ogg.empty()) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
    std::string error;
    auto clip = AudioClip::Decode(ogg, "fresh", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->samples(), 33075);
    EXPECT_FLOAT_EQ(clip->length(), 0.75f);
}

TEST(VorbisDecoder, DamagedStreamsFailNamingTheClip) {
    const std::string tone = CommittedTone();
    ASSERT_GT(tone.size(), 200u);
    for (const char* header : {"\x01vorbis", "\x03vorbis", "\x05vorbis"})
        ASSERT_NE(tone.find(header), std::string::npos) << header + 1;
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"only the first page", tone.substr(0, 60), "ends early"},
        {"a page longer than the file", "OggS" + std::string(200, 'x'), "ends early"},
        // The version follows "\x01vorbis" in the identification header.
        {"an identification header of a later version", Patched(tone, tone.find("\x01vorbis") + 7, 1),
         "unknown Vorbis version"},
        // Counts past the packet: a reader that trusts them allocates too little or reads past it.
        {"comment count larger than the header", Patched(tone, CommentCountAt(tone), 0x20000001u),
         "bad Vorbis comment header"},
        {"vendor text longer than the header", Patched(tone, VendorLengthAt(tone), 0x7FFFFFF0u),
         "bad Vorbis comment header"},
        // The first codebook's sync pattern "BCV" follows the codebook count.
        {"a setup header without its codebook sync", Patched(tone, tone.find("\x05vorbis") + 7, 0),
         "bad Vorbis setup header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(AudioClip::Decode(c.bytes, "voice/broken", error));
        EXPECT_NE(error.find("audio clip 'voice/broken': the Ogg stream"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(VorbisDecoder, ChainedStreamsKeepTheFirstLinksLayout) {
    TempDir dir;
    const std::string tone = CommittedTone();  // mono, 22050 Hz, 11025 frames
    std::string sameLayout = EncodeWithOggenc(dir, 1, 22050, 5000);
    std::string otherLayout = EncodeWithOggenc(dir, 2, 44100, 5000);
    if (sameLayout.empty() || otherLayout.empty()) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";
    const struct {
        const char* what;
        std::string second;
        int samples;
    } cases[] = {
        {"a second link of the same layout plays on", sameLayout, 11025 + 5000},
        {"a second link of another layout ends the clip", otherLayout, 11025},
        // Decoding stops at the broken headers and keeps what came before.
        {"a second link with a broken comment header ends the clip",
         Patched(sameLayout, CommentCountAt(sameLayout), 0x20000001u), 11025},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = AudioClip::Decode(tone + c.second, "chained", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->samples(), c.samples);
    }
}
