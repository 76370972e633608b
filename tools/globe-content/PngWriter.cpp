/*
 * Builds PNG files in memory, chunk by chunk. Disc makes raw rows, wraps them with Stored and
 * frames the result with PutChunk, which adds length and checksum. WithDotsPerInch edits an
 * existing PNG by walking its chunks and uses the same PutChunk for the one it inserts.
 */
#include "tools/globe-content/PngWriter.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t Crc32(const std::string& bytes, size_t from) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise,
        // which replaces a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
    PutU32(png, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts here.
    size_t start = png.size();
    png += type;
    png += data;
    PutU32(png, Crc32(png, start));
}

// A zlib stream of stored blocks, with its Adler-32.
std::string Stored(const std::string& raw) {
    std::string z = "\x78\x01";
    // A stored block holds at most 65535 bytes, so 120200 bytes become blocks of 65535 and 54665.
    // The pos == 0 case gives empty input its one final block.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        // The length is followed by its complement, both low byte first, unlike the big-endian
        // checksum at the end.
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, pos, n);
        pos += n;
        if (last) break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(z, (b << 16) | a);
    return z;
}

}  // namespace

std::string PngWriter::Disc(int size, uint32_t rgb) {
    std::string raw;
    for (int y = 0; y < size; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < size; ++x) {
            double dx = x - size / 2.0, dy = y - size / 2.0;
            // The disc's radius is a third of the size, compared as squares to avoid a root.
            bool inner = dx * dx + dy * dy < size * size / 9.0;
            for (int shift = 16; shift >= 0; shift -= 8) {
                int c = static_cast<int>((rgb >> shift) & 0xFF);
                if (inner) c = (c + 255) / 2;
                raw += static_cast<char>(c);
            }
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutU32(ihdr, static_cast<uint32_t>(size));
    PutU32(ihdr, static_cast<uint32_t>(size));
    // The explicit length is needed because the string contains zero bytes.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", Stored(raw));
    PutChunk(png, "IEND", "");
    return png;
}

std::string PngWriter::WithDotsPerInch(std::string png, double dotsPerInch) {
    // Signature (8) and IHDR (4 length, 4 type, 13 data, 4 CRC).
    constexpr size_t kAfterHeader = 8 + 25;
    if (png.size() < kAfterHeader || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        png.compare(12, 4, "IHDR") != 0)
        return png;
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    // The 12 bytes are length, type and checksum around the data. The walk ends at IDAT, since
    // pHYs has to come before it.
    for (size_t at = kAfterHeader; at + 12 <= png.size();) {
        size_t length = u32(at);
        if (png.compare(at + 4, 4, "IDAT") == 0 || at + 12 + length > png.size()) break;
        if (png.compare(at + 4, 4, "pHYs") == 0) {
            png.erase(at, 12 + length);
            break;
        }
        at += 12 + length;
    }
    std::string data;
    // 300 dots per inch become 300 / 0.0254, rounded to 11811 per metre.
    uint32_t perMetre = static_cast<uint32_t>(std::lround(dotsPerInch / 0.0254));
    PutU32(data, perMetre);
    PutU32(data, perMetre);
    data += '\x01';  // the unit is the metre
    std::string chunk;
    PutChunk(chunk, "pHYs", data);
    png.insert(kAfterHeader, chunk);
    return png;
}
