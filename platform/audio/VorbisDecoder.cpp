// stb_vorbis is compiled here and nowhere else: its functions are not static, so a second copy in
// another library would clash at link time.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoders.h"

namespace {

constexpr size_t kFirstArena = 512 * 1024;
constexpr size_t kMaxArena = 32 * 1024 * 1024;

const char* Reason(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_feature_not_supported:
            return "uses a Vorbis feature that is not supported";
        case VORBIS_too_many_channels:
            return "has too many channels";
        case VORBIS_unexpected_eof:
            return "ends early";
        case VORBIS_invalid_setup:
            return "has a bad Vorbis setup header";
        case VORBIS_invalid_stream:
            return "is not a valid Vorbis stream";
        case VORBIS_missing_capture_pattern:
            return "is not an Ogg stream";
        case VORBIS_invalid_stream_structure_version:
            return "has an unknown Ogg version";
        case VORBIS_invalid_first_page:
            return "has a bad first Ogg page";
        case VORBIS_bad_packet_type:
            return "has a bad Vorbis packet";
        default:
            return "cannot be decoded";
    }
}

// stb_vorbis trusts the counts in the comment header: a count or length larger than the packet
// makes it allocate too little or free pointers it never set. The header is checked here first,
// packet by packet as stb reads it, so only sane counts reach it.
class OggPackets {
public:
    OggPackets(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    // The next packet's bytes; false when the pages end first or a page is damaged.
    bool Next(std::string& packet) {
        packet.clear();
        for (;;) {
            if (m_segment == m_segments) {
                if (!NextPage()) return false;
                continue;
            }
            uint8_t lacing = m_bytes[m_laceAt + m_segment++];
            if (lacing > m_size - m_dataAt) return false;
            packet.append(reinterpret_cast<const char*>(m_bytes + m_dataAt), lacing);
            m_dataAt += lacing;
            if (lacing < 255) return true;
        }
    }
    // Starts the next packet on a new page, as stb does for the comment header.
    void SkipToNextPage() { m_segment = m_segments; }

private:
    bool NextPage() {
        size_t at = m_pageEnd;
        if (m_size - at < 27 || std::memcmp(m_bytes + at, "OggS", 4) != 0) return false;
        size_t segments = m_bytes[at + 26];
        if (m_size - at - 27 < segments) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += m_bytes[at + 27 + i];
        m_laceAt = at + 27;
        m_dataAt = m_laceAt + segments;
        if (m_size - m_dataAt < body) return false;
        m_pageEnd = m_dataAt + body;
        m_segments = segments;
        m_segment = 0;
        return true;
    }

    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_pageEnd = 0;
    size_t m_laceAt = 0;
    size_t m_dataAt = 0;
    size_t m_segments = 0;
    size_t m_segment = 0;
};

uint32_t U32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}

bool CheckCommentHeader(const uint8_t* bytes, size_t size, std::string& error) {
    OggPackets packets(bytes, size);
    std::string packet;
    if (!packets.Next(packet)) {
        error = "the Ogg stream ends early";
        return false;
    }
    packets.SkipToNextPage();
    if (!packets.Next(packet)) {
        error = "the Ogg stream ends early";
        return false;
    }
    // Type 3, "vorbis", the vendor text, the comment count, the comments, the framing bit.
    if (packet.size() < 7 || packet[0] != 3 || packet.compare(1, 6, "vorbis") != 0) {
        error = "the Ogg stream has a bad Vorbis comment header";
        return false;
    }
    size_t at = 7;
    auto text = [&](size_t& length) {
        if (packet.size() - at < 4) return false;
        length = U32(packet, at);
        at += 4;
        if (length > packet.size() - at) return false;
        at += length;
        return true;
    };
    size_t vendor = 0;
    bool ok = text(vendor) && packet.size() - at >= 4;
    if (ok) {
        size_t count = U32(packet, at);
        at += 4;
        ok = count <= (packet.size() - at) / 4;
        for (size_t i = 0; ok && i < count; ++i) {
            size_t length = 0;
            ok = text(length);
        }
    }
    if (!ok || packet.size() > static_cast<size_t>(INT_MAX / 8)) {
        error = "the Ogg stream has a bad Vorbis comment header";
        return false;
    }
    return true;
}

}  // namespace

bool DecodeVorbis(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& error) {
    if (size > static_cast<size_t>(INT_MAX)) {
        error = "the Ogg stream is too large";
        return false;
    }
    if (!CheckCommentHeader(bytes, size, error)) return false;
    // stb works inside one buffer of ours: it then never mallocs, so a damaged stream that fails
    // half-way through the setup leaks nothing and frees nothing it did not get. A stream whose
    // setup needs more gets a larger buffer, up to kMaxArena.
    std::vector<char> arena;
    stb_vorbis* v = nullptr;
    int code = 0;
    for (size_t arenaSize = kFirstArena; !v && arenaSize <= kMaxArena; arenaSize *= 4) {
        arena.assign(arenaSize, 0);
        stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        v = stb_vorbis_open_memory(bytes, static_cast<int>(size), &code, &alloc);
        if (!v && code != VORBIS_outofmem) break;
    }
    if (!v) {
        error = std::string("the Ogg stream ") + Reason(code);
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.sample_rate == 0 || info.sample_rate > INT_MAX) {
        stb_vorbis_close(v);
        error = "the Ogg stream has no channels or no sample rate";
        return false;
    }
    out.channels = info.channels;
    out.frequency = static_cast<int>(info.sample_rate);
    out.interleaved.clear();
    // The length from the last page is a hint for the buffer only; decoding decides.
    unsigned hint = stb_vorbis_stream_length_in_samples(v);
    if (hint > 0 && hint < (1u << 28)) out.interleaved.reserve(static_cast<size_t>(hint) * info.channels);
    constexpr int kChunkFrames = 4096;
    // Floats, converted here: stb's own conversion to 16 bits overflows on wild values.
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames) * info.channels);
    for (;;) {
        int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(),
                                                              static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        for (size_t i = 0; i < static_cast<size_t>(frames) * info.channels; ++i) {
            float f = chunk[i];
            float scaled = std::isfinite(f) ? std::clamp(f * 32768.0f, -32768.0f, 32767.0f) : 0.0f;
            out.interleaved.push_back(static_cast<int16_t>(std::lrint(scaled)));
        }
        if (out.interleaved.size() / info.channels > static_cast<size_t>(INT_MAX)) {
            stb_vorbis_close(v);
            error = "too many samples";
            return false;
        }
    }
    int late = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    if (late != VORBIS__no_error && late != VORBIS_unexpected_eof && out.interleaved.empty()) {
        error = std::string("the Ogg stream ") + Reason(late);
        return false;
    }
    if (out.interleaved.empty()) {
        error = "the Ogg stream holds no samples";
        return false;
    }
    return true;
}
