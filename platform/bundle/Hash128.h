#pragma once
// A 128-bit content hash: XXH3-128 of a bundle file. Its text form is the 32 lower-case hex digits
// that `xxhsum -H2` prints for the same bytes. Text that is not 32 hex digits (the sentinel texts
// such as "HASH_NONE_KEY") parses to the XXH3-128 of the text itself, which is fixed per text and
// never all zero, so a sentinel is never taken for a missing value.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class Hash128 {
public:
    constexpr Hash128() = default;
    constexpr Hash128(uint64_t high, uint64_t low) : high64(high), low64(low) {}

    static Hash128 Compute(const void* data, size_t size);
    static Hash128 Compute(std::string_view bytes) { return Compute(bytes.data(), bytes.size()); }
    // Streams the file in 1 MiB chunks; false with `error` naming the file when it cannot be read.
    static bool ComputeFile(const std::string& path, Hash128& out, std::string& error);
    static Hash128 Parse(std::string_view text);

    std::string ToString() const;
    bool isValid() const { return high64 != 0 || low64 != 0; }

    friend constexpr bool operator==(const Hash128& a, const Hash128& b) = default;
    friend constexpr bool operator<(const Hash128& a, const Hash128& b) {
        return a.high64 != b.high64 ? a.high64 < b.high64 : a.low64 < b.low64;
    }

    uint64_t high64 = 0;
    uint64_t low64 = 0;
};

template <>
struct std::hash<Hash128> {
    size_t operator()(const Hash128& h) const noexcept {
        return static_cast<size_t>(h.high64 ^
                                   (h.low64 + 0x9e3779b97f4a7c15ULL + (h.high64 << 6) + (h.high64 >> 2)));
    }
};
