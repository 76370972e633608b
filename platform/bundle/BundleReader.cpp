/*
 * Opens a bundle from a file or from memory, validates its header and table of contents, and then
 * serves single assets by name. The open functions lead to Open, which hands out a reader only
 * after Parse has filled the entry list and a case-insensitive hash table over it. Find looks a
 * name up in that table, and Read fetches the entry's bytes from the source, decompressing and
 * checking them as the entry demands. Reads rely on the ranges Parse has checked, so entries
 * should come from the same reader. Failures are reported as a false or null result with a message
 * that starts with the label.
 */
#include "platform/bundle/BundleReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <zstd.h>
#include "platform/bundle/FastHash.h"
#include "platform/core/AsciiCase.h"

namespace {

// Building integers byte by byte gives little-endian values on any host and needs no alignment,
// which matters because the table's fields follow names of varying length.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const uint8_t* p) {
    return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

// FNV-1a over the lowered bytes.
uint64_t HashIgnoringCase(std::string_view text) {
    // Lowering each byte makes names that differ only in ASCII case start at the same slot, so
    // Index can meet a duplicate and Find can match either spelling.
    uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= static_cast<uint8_t>(ToLowerAscii(c));
        h *= 1099511628211ull;
    }
    return h;
}

// Uncompressed assets are read and hashed a slice at a time, so the hash reads bytes still in
// cache instead of walking the whole buffer a second time.
constexpr size_t kReadSlice = 256 * 1024;

std::string Hex(uint64_t v) {
    char buf[32];
    // The longest result is "0x", 16 digits and the terminator, 19 bytes in all, so the buffer
    // cannot cut it short.
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

// Sizing an output buffer: a string zero-fills what it adds, asset bytes leave it for the read.
void Grow(std::string& out, size_t size) {
    out.resize(size);
}
void Grow(AssetBytes& out, size_t size) {
    out.ResizeForOverwrite(size);
}

// The output grows only as the frame really produces bytes, so a frame that merely claims a huge
// size costs nothing before it fails.
template <class Buffer>
bool Decompress(const AssetBytes& in, size_t expected, Buffer& out, std::string& error) {
    // The deleter frees the context on every return path below.
    std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> ctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    out.clear();
    ZSTD_inBuffer src{in.data(), in.size(), 0};
    size_t produced = 0;
    // Nonzero to enter the loop; ZSTD_decompressStream returns 0 once the frame is fully decoded
    // and flushed.
    size_t ret = 1;
    while (ret != 0) {
        if (produced == out.size()) {
            // The buffer is full here, so a size above expected means that expected + 1 bytes were
            // really produced.
            if (out.size() > expected) {
                error = "more data than the declared " + std::to_string(expected) + " bytes";
                return false;
            }
            // One byte past the expected size shows a frame that runs long.
            size_t grow = std::max<size_t>(out.size(), 64 * 1024);
            // Doubles from 64 KiB up to the cap: for 100000 expected bytes the sizes are 65536 and
            // then 100001. With 0 expected, one byte is still allotted to catch stray output.
            Grow(out, std::min(out.size() + grow, expected + 1));
        }
        // Rebuilt on each pass because growing may move the storage; starting at produced appends
        // to the earlier output.
        ZSTD_outBuffer dst{out.data(), out.size(), produced};
        ret = ZSTD_decompressStream(ctx.get(), &dst, &src);
        if (ZSTD_isError(ret)) {
            error = ZSTD_getErrorName(ret);
            return false;
        }
        bool progressed = dst.pos != produced;
        produced = dst.pos;
        // With all input consumed, no new output and room left, another pass could change nothing,
        // so the loop would never end. A full buffer is excluded because the decoder may still
        // hold bytes to flush, and the next pass grows it first.
        if (ret != 0 && !progressed && src.pos == src.size && produced < out.size()) {
            error = "the data ends inside the frame";
            return false;
        }
    }
    // The stored bytes must be exactly one frame; leaving the loop only proves that the first one
    // ended.
    if (src.pos != src.size) {
        error = "bytes after the compressed frame";
        return false;
    }
    if (produced != expected) {
        error = std::to_string(produced) + " bytes instead of " + std::to_string(expected);
        return false;
    }
    // Drops the spare room, such as the extra byte when 100001 were allotted for 100000.
    Grow(out, produced);
    return true;
}

}  // namespace

std::unique_ptr<BundleReader> BundleReader::OpenFile(const std::string& path, std::string& error) {
    std::string why;
    auto source = FileBundleSource::Open(path, why);
    if (!source) {
        error = path + ": " + why;
        return nullptr;
    }
    // The path doubles as the label, so later read errors name the file too.
    return Open(std::move(source), path, error);
}

std::unique_ptr<BundleReader> BundleReader::OpenMemory(std::vector<uint8_t> bytes, const std::string& label,
                                                       std::string& error) {
    return Open(std::make_shared<MemoryBundleSource>(std::move(bytes)), label, error);
}

std::unique_ptr<BundleReader> BundleReader::Open(std::shared_ptr<BundleSource> source,
                                                 const std::string& label, std::string& error) {
    if (!source) {
        error = label + ": no data";
        return nullptr;
    }
    // The reader stays local until Parse succeeds, so a caller never receives one with a partly
    // filled table.
    std::unique_ptr<BundleReader> reader(new BundleReader(std::move(source), label));
    std::string why;
    if (!reader->Parse(why)) {
        error = label + ": " + why;
        return nullptr;
    }
    return reader;
}

// Checks run from the outside in: the header's counts and sizes are bounded before they size an
// allocation, and each record is checked before it enters m_entries. It fills the members as it
// goes, so after a false result the reader must be dropped, as Open does.
bool BundleReader::Parse(std::string& error) {
    using namespace BundleFormat;
    const uint64_t fileSize = m_source->Size();
    if (fileSize < kHeaderSize) {
        error = "truncated header (" + std::to_string(fileSize) + " bytes, a bundle starts with " +
                std::to_string(kHeaderSize) + ")";
        return false;
    }
    uint8_t h[kHeaderSize];
    if (!m_source->ReadAt(0, h, kHeaderSize)) {
        error = "cannot read the header";
        return false;
    }
    if (std::memcmp(h, kMagic, sizeof kMagic) != 0) {
        error = "bad magic: not a bundle archive";
        return false;
    }
    const uint32_t version = U32(h + 8);
    if (version != kVersion) {
        error = "unsupported version " + std::to_string(version) + " (this reader knows " +
                std::to_string(kVersion) + ")";
        return false;
    }
    const uint32_t flags = U32(h + 12);
    if (flags != 0) {
        error = "unknown header flags " + Hex(flags);
        return false;
    }
    const uint32_t count = U32(h + 16);
    const uint16_t nameLength = U16(h + 20);
    const uint64_t tocSize = U64(h + 24);
    const uint64_t dataOffset = U64(h + 32);
    if (count > kMaxEntries) {
        error =
            "too many entries (" + std::to_string(count) + ", at most " + std::to_string(kMaxEntries) + ")";
        return false;
    }
    if (tocSize > kMaxTocSize) {
        error = "table of contents too large (" + std::to_string(tocSize) + " bytes)";
        return false;
    }
    // A record takes 2 + 4 + 32 = 38 bytes besides its name, so 10 entries need at least 380. This
    // ties the later reserve to the size of the table.
    if (static_cast<uint64_t>(count) * kEntryFixedSize > tocSize) {
        error = "table of contents of " + std::to_string(tocSize) + " bytes cannot hold " +
                std::to_string(count) + " entries";
        return false;
    }
    // The sums cannot overflow: the name length is at most 65535 and tocSize has already passed
    // its limit.
    const uint64_t tocStart = kHeaderSize + nameLength;
    if (dataOffset != tocStart + tocSize) {
        error = "data offset " + std::to_string(dataOffset) +
                " does not follow the table of contents (expected " + std::to_string(tocStart + tocSize) +
                ")";
        return false;
    }
    // Done before the table is allocated, so that buffer is never larger than the file; it also
    // keeps the subtraction for dataSize from wrapping.
    if (dataOffset > fileSize) {
        error = "table of contents runs past the end of the file (" + std::to_string(dataOffset) + " > " +
                std::to_string(fileSize) + " bytes)";
        return false;
    }
    m_dataOffset = dataOffset;
    // Sized up front so that the read can write straight into the string.
    m_bundleName.assign(nameLength, '\0');
    std::vector<uint8_t> toc(static_cast<size_t>(tocSize));
    if ((nameLength > 0 && !m_source->ReadAt(kHeaderSize, m_bundleName.data(), nameLength)) ||
        (tocSize > 0 && !m_source->ReadAt(tocStart, toc.data(), toc.size()))) {
        error = "cannot read the table of contents";
        return false;
    }
    if (m_bundleName.find('\0') != std::string::npos) {
        error = "the bundle name holds a NUL byte";
        return false;
    }

    const uint64_t dataSize = fileSize - dataOffset;
    size_t pos = 0;
    m_entries.reserve(count);
    // The table size is a power of two, so a mask can replace the modulo, and at least twice the
    // count, so probing always reaches an empty slot. For 20 entries it goes 16, 32, 64.
    size_t slots = 16;
    while (slots < static_cast<size_t>(count) * 2) slots *= 2;
    // 0 marks an empty slot; used slots hold the entry index plus one.
    m_slots.assign(slots, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const auto where = [i] { return "entry " + std::to_string(i); };
        // Compared by subtraction, as pos never passes toc.size(); adding an untrusted length to
        // pos is avoided.
        if (toc.size() - pos < 2) {
            error = where() + " runs past the end of the table of contents";
            return false;
        }
        const uint16_t len = U16(toc.data() + pos);
        pos += 2;
        if (len == 0) {
            error = where() + " has an empty name";
            return false;
        }
        if (len > kMaxNameLength) {
            error = where() + " has a name of " + std::to_string(len) + " bytes (at most " +
                    std::to_string(kMaxNameLength) + ")";
            return false;
        }
        // The two length bytes are already consumed, so the name and 36 more bytes must remain.
        if (toc.size() - pos < static_cast<size_t>(len) + kEntryFixedSize - 2) {
            error = where() + " runs past the end of the table of contents";
            return false;
        }
        BundleEntry e;
        e.name.assign(reinterpret_cast<const char*>(toc.data() + pos), len);
        pos += len;
        if (e.name.find('\0') != std::string::npos) {
            error = where() + " has a NUL byte in its name";
            return false;
        }
        const auto named = [&e] { return "entry '" + e.name + "'"; };
        // Offsets from f start after the name: four single bytes, then four 64-bit fields at 4,
        // 12, 20 and 28, ending at 36.
        const uint8_t* f = toc.data() + pos;
        pos += kEntryFixedSize - 2;
        // Must precede the cast to BundleAssetKind below, which would accept any number.
        if (!IsKnownKind(f[0])) {
            error = named() + " has unknown kind " + std::to_string(f[0]);
            return false;
        }
        if (f[1] > static_cast<uint8_t>(BundleCompression::Zstd)) {
            error = named() + " has unknown compression " + std::to_string(f[1]);
            return false;
        }
        if ((f[2] & ~kEntryHasChecksum) != 0 || f[3] != 0) {
            error = named() + " has unknown flags " + Hex(f[2]);
            return false;
        }
        e.kind = static_cast<BundleAssetKind>(f[0]);
        e.compression = static_cast<BundleCompression>(f[1]);
        e.hasChecksum = (f[2] & kEntryHasChecksum) != 0;
        e.offset = U64(f + 4);
        e.storedSize = U64(f + 12);
        e.originalSize = U64(f + 20);
        e.checksum = U64(f + 28);
        // Tested without adding, since a wrapped sum could look small and pass the range check
        // that follows.
        if (e.offset > UINT64_MAX - e.storedSize) {
            error = named() + ": offset " + std::to_string(e.offset) + " + size " +
                    std::to_string(e.storedSize) + " overflows";
            return false;
        }
        if (e.offset + e.storedSize > dataSize) {
            error = named() + " lies past the end of the file (bytes " + std::to_string(e.offset) + ".." +
                    std::to_string(e.offset + e.storedSize) + " of " + std::to_string(dataSize) +
                    " data bytes)";
            return false;
        }
        // Also bounds how far Decompress may grow its output and keeps its expected + 1 from
        // wrapping.
        if (e.originalSize > kMaxAssetSize) {
            error = named() + " is too large (" + std::to_string(e.originalSize) + " bytes)";
            return false;
        }
        // ReadInto sizes its buffer by storedSize for uncompressed assets, so this equality puts
        // that size under the asset limit as well.
        if (e.compression == BundleCompression::None && e.storedSize != e.originalSize) {
            error = named() + " is stored uncompressed but its sizes differ (" +
                    std::to_string(e.storedSize) + " and " + std::to_string(e.originalSize) + ")";
            return false;
        }
        if (!e.hasChecksum && e.checksum != 0) {
            error = named() + " has a checksum without its flag";
            return false;
        }
        // Added before indexing because Index takes the name from m_entries; e is moved from
        // afterwards, so the message below uses back().
        m_entries.push_back(std::move(e));
        uint32_t other = 0;
        if (!Index(i, other)) {
            error = "duplicate asset name '" + m_entries.back().name + "' (entries " + std::to_string(other) +
                    " and " + std::to_string(i) + ")";
            return false;
        }
    }
    // Every byte of the table has to belong to a record, so a count that is too low is caught
    // here.
    if (pos != toc.size()) {
        error = "table of contents has " + std::to_string(toc.size() - pos) + " bytes after its last entry";
        return false;
    }
    return true;
}

// Linear probing: starts at the hash and steps on, wrapping from the last slot to 0, until it
// finds an empty slot to claim or an equal name. In the latter case nothing is stored and other
// receives the earlier entry's index.
bool BundleReader::Index(uint32_t index, uint32_t& other) {
    const std::string& name = m_entries[index].name;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = HashIgnoringCase(name) & mask;; slot = (slot + 1) & mask) {
        if (m_slots[slot] == 0) {
            m_slots[slot] = index + 1;
            return true;
        }
        if (EqualsIgnoreCase(m_entries[m_slots[slot] - 1].name, name)) {
            other = m_slots[slot] - 1;
            return false;
        }
    }
}

// Follows the same probe path as Index, so reaching an empty slot proves the name absent. The
// pointer refers into m_entries and holds only while that vector is unchanged.
const BundleEntry* BundleReader::Find(std::string_view name) const {
    // Without slots the mask would wrap to the largest size_t and the first probe would index an
    // empty vector.
    if (m_slots.empty()) return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = HashIgnoringCase(name) & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const BundleEntry& e = m_entries[m_slots[slot] - 1];
        if (EqualsIgnoreCase(e.name, name)) return &e;
    }
    return nullptr;
}

// Shared body of both Read overloads. Uncompressed assets go straight from the source into out,
// while Zstd ones pass through a temporary buffer and are hashed after decompression, because the
// checksum covers the original bytes.
template <class Buffer>
bool BundleReader::ReadInto(const BundleEntry& entry, Buffer& out, std::string& error) {
    const auto where = [&] { return m_label + ": asset '" + entry.name + "'"; };
    // Empties the output as well, since a failed read may come after earlier slices were already
    // written.
    const auto cannotRead = [&] {
        error = where() + ": cannot read its " + std::to_string(entry.storedSize) + " bytes";
        out.clear();
        return false;
    };
    // Cannot overflow for a parsed entry, whose stored range was checked to end within the file.
    const uint64_t start = m_dataOffset + entry.offset;
    if (entry.compression != BundleCompression::Zstd) {
        // Straight into the caller's buffer, hashing each slice as it arrives.
        Grow(out, static_cast<size_t>(entry.storedSize));
        if (!entry.hasChecksum) {
            if (!out.empty() && !m_source->ReadAt(start, out.data(), out.size())) return cannotRead();
            return true;
        }
        // Owned by a unique_ptr so that the early returns in the slice loop free it too.
        std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(),
                                                                              XXH3_freeState);
        if (!state || XXH3_64bits_reset(state.get()) != XXH_OK) {
            error = where() + ": cannot start the checksum";
            out.clear();
            return false;
        }
        // A 600 KiB asset is read as 256, 256 and 88 KiB. An empty one skips the loop and is
        // checked against the hash of no bytes.
        for (size_t pos = 0; pos < out.size();) {
            const size_t n = std::min(kReadSlice, out.size() - pos);
            if (!m_source->ReadAt(start + pos, out.data() + pos, n)) return cannotRead();
            GLOBE_XXH3_64BITS_UPDATE(state.get(), out.data() + pos, n);
            pos += n;
        }
        if (XXH3_64bits_digest(state.get()) != entry.checksum) {
            error = where() + ": checksum mismatch (the data is damaged)";
            out.clear();
            return false;
        }
        return true;
    }
    AssetBytes stored = AssetBytes::ForOverwrite(static_cast<size_t>(entry.storedSize));
    if (!stored.empty() && !m_source->ReadAt(start, stored.data(), stored.size())) return cannotRead();
    // The frame header must state a size and it must equal the table's, so a disagreement is found
    // before any decompression.
    unsigned long long declared = ZSTD_getFrameContentSize(stored.data(), stored.size());
    if (declared == ZSTD_CONTENTSIZE_ERROR || declared == ZSTD_CONTENTSIZE_UNKNOWN ||
        declared != entry.originalSize) {
        error = where() + ": the compressed data does not declare its size of " +
                std::to_string(entry.originalSize) + " bytes";
        return false;
    }
    if (!Decompress(stored, static_cast<size_t>(entry.originalSize), out, error)) {
        // Decompress leaves only the bare reason in error; the right side is built from it before
        // the assignment replaces it.
        error = where() + ": cannot decompress: " + error;
        out.clear();
        return false;
    }
    if (entry.hasChecksum && GLOBE_XXH3_64BITS(out.data(), out.size()) != entry.checksum) {
        error = where() + ": checksum mismatch (the data is damaged)";
        out.clear();
        return false;
    }
    return true;
}

bool BundleReader::Read(const BundleEntry& entry, std::string& out, std::string& error) {
    return ReadInto(entry, out, error);
}

bool BundleReader::Read(const BundleEntry& entry, AssetBytes& out, std::string& error) {
    return ReadInto(entry, out, error);
}

// Hashes the whole file, header included, in pieces of up to 1 MiB, so 2.5 MiB takes three reads.
// It uses only the source and the label, not the parsed entries.
bool BundleReader::ComputeCrc(uint32_t& out, std::string& error) {
    XXH32_state_t* state = XXH32_createState();
    if (!state) {
        error = m_label + ": cannot start the integrity check";
        return false;
    }
    XXH32_reset(state, 0);
    std::vector<uint8_t> buffer(1 << 20);
    const uint64_t size = m_source->Size();
    bool ok = true;
    for (uint64_t pos = 0; pos < size;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - pos));
        if (!m_source->ReadAt(pos, buffer.data(), n)) {
            ok = false;
            // Leaves the loop instead of returning, so that the state is still freed below.
            break;
        }
        XXH32_update(state, buffer.data(), n);
        pos += n;
    }
    // After a failed read this digest covers only the bytes before the failure, so out counts only
    // when the result is true.
    out = XXH32_digest(state);
    XXH32_freeState(state);
    if (!ok) error = m_label + ": cannot read the file for the integrity check";
    return ok;
}
