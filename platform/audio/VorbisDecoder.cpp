#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoders.h"

namespace {

// About 46 minutes of 48 kHz stereo. A few kilobytes of damaged stream can claim gigabytes of
// silence; past this the clip is refused rather than filling memory.
constexpr size_t kMaxSamples = size_t{1} << 28;
constexpr int kChunkFrames = 4096;

// The bytes vorbisfile reads. A read past the end gives what is left. There is no seek: as a
// stream, vorbisfile decodes link after link instead of first bisecting the whole file for them,
// a pass that leaks on some damaged chains.
struct MemorySource {
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;

    static size_t Read(void* ptr, size_t size, size_t count, void* source) {
        auto* self = static_cast<MemorySource*>(source);
        if (size == 0) return 0;
        size_t items = std::min(count, (self->size - self->at) / size);
        if (items == 0) return 0;
        std::memcpy(ptr, self->bytes + self->at, items * size);
        self->at += items * size;
        return items;
    }
};

const char* Reason(int code) {
    switch (code) {
        case OV_EREAD:
            return "cannot be read";
        case OV_ENOTVORBIS:
            return "is not a valid Vorbis stream";
        case OV_EVERSION:
            return "has an unknown Vorbis version";
        case OV_EBADHEADER:
            return "has a bad Vorbis header";
        case OV_EBADLINK:
            return "has a damaged link";
        default:
            return "cannot be decoded";
    }
}

// vorbisfile only says that a header is bad. Reading the three headers again with libogg and
// libvorbis tells which one, or that the pages end before them. Null when the headers are sound.
const char* HeaderFault(const uint8_t* bytes, size_t size) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
    if (buffer && size > 0) {
        std::memcpy(buffer, bytes, size);
        ogg_sync_wrote(&sync, static_cast<long>(size));
    }
    ogg_stream_state stream;
    bool streamOpen = false;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    const char* fault = nullptr;
    int headers = 0;
    ogg_page page;
    for (int r; headers < 3 && !fault && (r = ogg_sync_pageout(&sync, &page)) != 0;) {
        if (r < 0) continue;  // bytes skipped up to the next page
        if (!streamOpen) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamOpen = true;
        }
        if (ogg_stream_pagein(&stream, &page) != 0) continue;  // a page of another stream
        ogg_packet packet;
        for (int p; headers < 3 && (p = ogg_stream_packetout(&stream, &packet)) != 0;) {
            if (p < 0) continue;
            if (int code = vorbis_synthesis_headerin(&info, &comment, &packet); code != 0) {
                fault = headers == 0   ? Reason(code)
                        : headers == 1 ? "has a bad Vorbis comment header"
                                       : "has a bad Vorbis setup header";
                break;
            }
            ++headers;
        }
    }
    if (!fault && headers < 3)
        fault = size >= 4 && std::memcmp(bytes, "OggS", 4) == 0 ? "ends early" : "is not an Ogg stream";
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (streamOpen) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return fault;
}

}  // namespace

bool DecodeVorbis(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& error) {
    if (size > static_cast<size_t>(INT_MAX)) {
        error = "the Ogg stream is too large";
        return false;
    }
    MemorySource source{bytes, size};
    const ov_callbacks callbacks{MemorySource::Read, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    // A failed open clears the file itself.
    if (int code = ov_open_callbacks(&source, &file, nullptr, 0, callbacks); code != 0) {
        const char* fault = HeaderFault(bytes, size);
        error = std::string("the Ogg stream ") + (fault ? fault : Reason(code));
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->rate <= 0 || info->rate > INT_MAX) {
        ov_clear(&file);
        error = "the Ogg stream has no channels or no sample rate";
        return false;
    }
    const int channels = info->channels;
    const long rate = info->rate;
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.interleaved.clear();
    int late = 0;
    for (;;) {
        float** pcm = nullptr;
        long frames = ov_read_float(&file, &pcm, kChunkFrames, nullptr);
        if (frames == OV_HOLE) continue;  // a gap in the pages; decoding goes on after it
        if (frames < 0) late = static_cast<int>(frames);
        if (frames <= 0) break;
        // A chained stream may change its layout; the clip keeps the first one.
        const vorbis_info* now = ov_info(&file, -1);
        if (!now || now->channels != channels || now->rate != rate) break;
        if (static_cast<size_t>(frames) * channels > kMaxSamples - out.interleaved.size()) {
            ov_clear(&file);
            error = "the Ogg stream holds too many samples";
            return false;
        }
        // Floats, converted here: a damaged stream gives wild and non-finite values.
        for (long i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                float f = pcm[c][i];
                float scaled = std::isfinite(f) ? std::clamp(f * 32768.0f, -32768.0f, 32767.0f) : 0.0f;
                out.interleaved.push_back(static_cast<int16_t>(std::lrint(scaled)));
            }
        }
    }
    ov_clear(&file);
    if (out.interleaved.empty()) {
        error = std::string("the Ogg stream ") + (late ? Reason(late) : "holds no samples");
        return false;
    }
    return true;
}
