/*
 * Turns a WAV file held in memory into interleaved 16-bit samples, or gives a reason in words for
 * refusing it. DecodeWav checks the RIFF header and walks the chunks up to the sample data,
 * handing the fmt chunk to ReadFormat on the way. Sample then converts the values one at a time,
 * relying on the layouts that ReadFormat lets through. The output is first written after the last
 * check, so a refused file leaves it untouched.
 */
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioDecoders.h"

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr uint32_t kMaxFrequency = 384000;

// Built byte by byte, so p needs no alignment and the host's byte order does not matter: 0x44 0xAC
// gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    // The bytes are widened before the shift; 0x80 or more promoted to a signed int and shifted by
    // 24 would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Scales by 32768, so 0.5 gives 16384, while 1.0 gives 32768 and is clamped to 32767. The clamp
// has to precede the cast, because converting an out-of-range double to int16_t is undefined.
int16_t FromUnit(double v) {
    // NaN fails both comparisons below and would reach the cast unclamped. Infinities become
    // silence too, not full scale.
    if (!std::isfinite(v)) return 0;
    double s = std::round(v * 32768.0);
    if (s > 32767.0) s = 32767.0;
    if (s < -32768.0) s = -32768.0;
    return static_cast<int16_t>(s);
}

// One sample of `bits` at p, as 16-bit.
int16_t Sample(const uint8_t* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        if (bits == 32) {
            float f;
            // The data may start at any address, so the value is copied out instead of being read
            // through a cast pointer.
            std::memcpy(&f, p, 4);
            return FromUnit(f);
        }
        double d;
        std::memcpy(&d, p, 8);
        return FromUnit(d);
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -32768 and 255 gives 127 *
            // 256 = 32512.
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        case 16:
            return static_cast<int16_t>(U16(p));
        case 24:
            return static_cast<int16_t>(p[1] | (p[2] << 8));  // the top 16 of 24 bits
        default:
            return static_cast<int16_t>(p[2] | (p[3] << 8));  // the top 16 of 32 bits
    }
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    uint32_t frequency = 0;
    int bits = 0;
    uint32_t blockAlign = 0;
};

// Fills f before checking it, so after a false return f may hold the refused values.
bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = "the fmt chunk is " + std::to_string(size) + " bytes, fewer than 16";
        return false;
    }
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.frequency = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == kFormatExtensible) {
        // The tag read below sits at offset 24, beyond the 16 bytes checked so far.
        if (size < 40) {
            error = "the extensible fmt chunk is " + std::to_string(size) + " bytes, fewer than 40";
            return false;
        }
        // The sub-format GUID begins with the plain format tag.
        f.tag = U16(p + 24);
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
        error = "format " + std::to_string(f.tag) + " is neither PCM nor float";
        return false;
    }
    if (f.channels < 1 || f.channels > kMaxChannels) {
        error = std::to_string(f.channels) + " channels (1 to " + std::to_string(kMaxChannels) + " are read)";
        return false;
    }
    if (f.frequency == 0 || f.frequency > kMaxFrequency) {
        error = "sample rate " + std::to_string(f.frequency) + " is out of range";
        return false;
    }
    bool bitsOk = f.tag == kFormatFloat ? (f.bits == 32 || f.bits == 64)
                                        : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!bitsOk) {
        error = std::to_string(f.bits) + "-bit " + (f.tag == kFormatFloat ? "float" : "PCM") + " is not read";
        return false;
    }
    // DecodeWav counts frames by blockAlign but steps by bits / 8, so the two must agree: 2
    // channels of 16 bits need 4. This also rules out a block size of zero, by which DecodeWav
    // would divide.
    if (f.blockAlign != static_cast<uint32_t>(f.channels * f.bits / 8)) {
        error = "block size " + std::to_string(f.blockAlign) + " does not match " +
                std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

}  // namespace

bool DecodeWav(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& error) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    // The stored size leaves out the 8 bytes of tag and size. The sum is 64-bit because a size
    // near 0xFFFFFFFF would wrap in 32.
    uint64_t riffEnd = 8 + static_cast<uint64_t>(U32(bytes + 4));
    if (riffEnd < 12) {
        error = "the RIFF size " + std::to_string(riffEnd - 8) + " is too small";
        return false;
    }
    if (riffEnd > size) {
        error = "the RIFF size says " + std::to_string(riffEnd) + " bytes but the file has " +
                std::to_string(size);
        return false;
    }
    Format fmt;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    uint64_t at = 12;
    // Stops at the first data chunk; chunks after it are neither read nor checked.
    while (at < riffEnd && !data) {
        if (riffEnd - at < 8) {
            error = "a chunk header at byte " + std::to_string(at) + " runs past the end of the file";
            return false;
        }
        const uint8_t* chunk = bytes + at;
        uint32_t chunkSize = U32(chunk + 4);
        uint64_t body = at + 8;
        // Compares with the bytes left instead of adding to the offset. The header check above
        // guarantees body <= riffEnd, so the subtraction cannot wrap.
        if (chunkSize > riffEnd - body) {
            error = "the '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' chunk of " +
                    std::to_string(chunkSize) + " bytes runs past the end of the file (" +
                    std::to_string(riffEnd - body) + " bytes left)";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (haveFormat) {
                error = "a second fmt chunk";
                return false;
            }
            if (!ReadFormat(bytes + body, chunkSize, fmt, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before the fmt chunk";
                return false;
            }
            data = bytes + body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        at = body + chunkSize + (chunkSize & 1u);
    }
    if (!haveFormat) {
        error = "no fmt chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    uint64_t frames = dataSize / fmt.blockAlign;  // a trailing partial frame is dropped
    if (frames > static_cast<uint64_t>(INT_MAX)) {
        error = "too many samples";
        return false;
    }
    out.channels = fmt.channels;
    out.frequency = static_cast<int>(fmt.frequency);
    // Sized from bytes known to be present, so a false header cannot inflate it: a stored sample
    // takes at least one byte and becomes two.
    out.interleaved.resize(static_cast<size_t>(frames) * fmt.channels);
    const int step = fmt.bits / 8;
    const uint8_t* p = data;
    for (int16_t& s : out.interleaved) {
        s = Sample(p, fmt.tag, fmt.bits);
        p += step;
    }
    return true;
}
