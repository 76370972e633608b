/*
 * Computes XXH3-128 over memory in one call or over a file chunk by chunk, and converts the result
 * to and from hex text. Both hashing routes give the same value for the same bytes. Parse undoes
 * ToString, and ToString gives back parsed hex digits in lower case.
 */
#include "platform/bundle/Hash128.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/bundle/FastHash.h"

namespace {

constexpr size_t kChunk = 1 << 20;

Hash128 FromXXH(XXH128_hash_t h) {
    return Hash128(h.high64, h.low64);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// XXH3 states are allocated with special alignment, so they go back through the library and not
// through free.
struct StateFree {
    void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
};

}  // namespace

Hash128 Hash128::Compute(const void* data, size_t size) {
    return FromXXH(GLOBE_XXH3_128BITS(data, size));
}

bool Hash128::ComputeFile(const std::string& path, Hash128& out, std::string& error) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = path + ": cannot open the file";
        return false;
    }
    std::unique_ptr<XXH3_state_t, StateFree> state(XXH3_createState());
    if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) {
        error = path + ": cannot start the hash";
        return false;
    }
    std::vector<unsigned char> buffer(kChunk);
    for (;;) {
        size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (n > 0) GLOBE_XXH3_128BITS_UPDATE(state.get(), buffer.data(), n);
        // A short read means end of file or an error, told apart by ferror below. A file of
        // exactly 1 MiB takes a second read of 0 bytes.
        if (n < buffer.size()) break;
    }
    if (std::ferror(file.get())) {
        error = path + ": cannot read the file";
        return false;
    }
    // `out` is set only on success.
    out = FromXXH(XXH3_128bits_digest(state.get()));
    return true;
}

Hash128 Hash128::Parse(std::string_view text) {
    if (text.size() == 32) {
        uint64_t parts[2] = {0, 0};
        bool hex = true;
        for (size_t i = 0; i < 32 && hex; ++i) {
            int v = HexValue(text[i]);
            hex = v >= 0;
            // Digits 0 to 15 fill the high half and 16 to 31 the low; each shifts the earlier ones
            // up by 4 bits.
            parts[i / 16] = (parts[i / 16] << 4) | static_cast<uint64_t>(v < 0 ? 0 : v);
        }
        if (hex) return Hash128(parts[0], parts[1]);
    }
    return Compute(text);
}

std::string Hash128::ToString() const {
    // The canonical form is big-endian high half then low half, as xxhsum prints it.
    XXH128_canonical_t canonical;
    // The library's struct lists the low half first, the reverse of the Hash128 constructor.
    XXH128_canonicalFromHash(&canonical, XXH128_hash_t{low64, high64});
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(32, '0');
    for (size_t i = 0; i < 16; ++i) {
        out[2 * i] = kDigits[canonical.digest[i] >> 4];
        out[2 * i + 1] = kDigits[canonical.digest[i] & 0xF];
    }
    return out;
}
