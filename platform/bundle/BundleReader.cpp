#include "platform/bundle/BundleReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/bundle/FastHash.h"
#include <zstd.h>

namespace {

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const uint8_t* p) {
    return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

std::string Hex(uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

// The output grows only as the frame really produces bytes, so a frame that merely claims a huge
// size costs nothing before it fails.
bool Decompress(const std::string& in, size_t expected, std::string& out, std::string& error) {
    std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> ctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    out.clear();
    ZSTD_inBuffer src{in.data(), in.size(), 0};
    size_t produced = 0;
    size_t ret = 1;
    while (ret != 0) {
        if (produced == out.size()) {
            if (out.size() > expected) {
                error = "more data than the declared " + std::to_string(expected) + " bytes";
                return false;
            }
            // One byte past the expected size shows a frame that runs long.
            size_t grow = std::max<size_t>(out.size(), 64 * 1024);
            out.resize(std::min(out.size() + grow, expected + 1));
        }
        ZSTD_outBuffer dst{out.data(), out.size(), produced};
        ret = ZSTD_decompressStream(ctx.get(), &dst, &src);
        if (ZSTD_isError(ret)) {
            error = ZSTD_getErrorName(ret);
            return false;
        }
        bool progressed = dst.pos != produced;
        produced = dst.pos;
        if (ret != 0 && !progressed && src.pos == src.size && produced < out.size()) {
            error = "the data ends inside the frame";
            return false;
        }
    }
    if (src.pos != src.size) {
        error = "bytes after the compressed frame";
        return false;
    }
    if (produced != expected) {
        error = std::to_string(produced) + " bytes instead of " + std::to_string(expected);
        return false;
    }
    out.resize(produced);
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
    std::unique_ptr<BundleReader> reader(new BundleReader(std::move(source), label));
    std::string why;
    if (!reader->Parse(why)) {
        error = label + ": " + why;
        return nullptr;
    }
    return reader;
}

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
    if (static_cast<uint64_t>(count) * kEntryFixedSize > tocSize) {
        error = "table of contents of " + std::to_string(tocSize) + " bytes cannot hold " +
                std::to_string(count) + " entries";
        return false;
    }
    const uint64_t tocStart = kHeaderSize + nameLength;
    if (dataOffset != tocStart + tocSize) {
        error = "data offset " + std::to_string(dataOffset) +
                " does not follow the table of contents (expected " + std::to_string(tocStart + tocSize) +
                ")";
        return false;
    }
    if (dataOffset > fileSize) {
        error = "table of contents runs past the end of the file (" + std::to_string(dataOffset) + " > " +
                std::to_string(fileSize) + " bytes)";
        return false;
    }
    m_dataOffset = dataOffset;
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
    m_byLowerName.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string where = "entry " + std::to_string(i);
        if (toc.size() - pos < 2) {
            error = where + " runs past the end of the table of contents";
            return false;
        }
        const uint16_t len = U16(toc.data() + pos);
        pos += 2;
        if (len == 0) {
            error = where + " has an empty name";
            return false;
        }
        if (len > kMaxNameLength) {
            error = where + " has a name of " + std::to_string(len) + " bytes (at most " +
                    std::to_string(kMaxNameLength) + ")";
            return false;
        }
        if (toc.size() - pos < static_cast<size_t>(len) + kEntryFixedSize - 2) {
            error = where + " runs past the end of the table of contents";
            return false;
        }
        BundleEntry e;
        e.name.assign(reinterpret_cast<const char*>(toc.data() + pos), len);
        pos += len;
        if (e.name.find('\0') != std::string::npos) {
            error = where + " has a NUL byte in its name";
            return false;
        }
        const std::string named = "entry '" + e.name + "'";
        const uint8_t* f = toc.data() + pos;
        pos += kEntryFixedSize - 2;
        if (!IsKnownKind(f[0])) {
            error = named + " has unknown kind " + std::to_string(f[0]);
            return false;
        }
        if (f[1] > static_cast<uint8_t>(BundleCompression::Zstd)) {
            error = named + " has unknown compression " + std::to_string(f[1]);
            return false;
        }
        if ((f[2] & ~kEntryHasChecksum) != 0 || f[3] != 0) {
            error = named + " has unknown flags " + Hex(f[2]);
            return false;
        }
        e.kind = static_cast<BundleAssetKind>(f[0]);
        e.compression = static_cast<BundleCompression>(f[1]);
        e.hasChecksum = (f[2] & kEntryHasChecksum) != 0;
        e.offset = U64(f + 4);
        e.storedSize = U64(f + 12);
        e.originalSize = U64(f + 20);
        e.checksum = U64(f + 28);
        if (e.offset > UINT64_MAX - e.storedSize) {
            error = named + ": offset " + std::to_string(e.offset) + " + size " +
                    std::to_string(e.storedSize) + " overflows";
            return false;
        }
        if (e.offset + e.storedSize > dataSize) {
            error = named + " lies past the end of the file (bytes " + std::to_string(e.offset) + ".." +
                    std::to_string(e.offset + e.storedSize) + " of " + std::to_string(dataSize) +
                    " data bytes)";
            return false;
        }
        if (e.originalSize > kMaxAssetSize) {
            error = named + " is too large (" + std::to_string(e.originalSize) + " bytes)";
            return false;
        }
        if (e.compression == BundleCompression::None && e.storedSize != e.originalSize) {
            error = named + " is stored uncompressed but its sizes differ (" + std::to_string(e.storedSize) +
                    " and " + std::to_string(e.originalSize) + ")";
            return false;
        }
        if (!e.hasChecksum && e.checksum != 0) {
            error = named + " has a checksum without its flag";
            return false;
        }
        auto [it, fresh] = m_byLowerName.emplace(ToLowerAscii(e.name), m_entries.size());
        if (!fresh) {
            error = "duplicate asset name '" + e.name + "' (entries " + std::to_string(it->second) + " and " +
                    std::to_string(i) + ")";
            return false;
        }
        m_entries.push_back(std::move(e));
    }
    if (pos != toc.size()) {
        error = "table of contents has " + std::to_string(toc.size() - pos) + " bytes after its last entry";
        return false;
    }
    return true;
}

const BundleEntry* BundleReader::Find(const std::string& name) const {
    auto it = m_byLowerName.find(ToLowerAscii(name));
    return it == m_byLowerName.end() ? nullptr : &m_entries[it->second];
}

bool BundleReader::Read(const BundleEntry& entry, std::string& out, std::string& error) {
    const std::string where = m_label + ": asset '" + entry.name + "'";
    std::string stored(static_cast<size_t>(entry.storedSize), '\0');
    if (!stored.empty() && !m_source->ReadAt(m_dataOffset + entry.offset, stored.data(), stored.size())) {
        error = where + ": cannot read its " + std::to_string(entry.storedSize) + " bytes";
        return false;
    }
    if (entry.compression == BundleCompression::Zstd) {
        unsigned long long declared = ZSTD_getFrameContentSize(stored.data(), stored.size());
        if (declared == ZSTD_CONTENTSIZE_ERROR || declared == ZSTD_CONTENTSIZE_UNKNOWN ||
            declared != entry.originalSize) {
            error = where + ": the compressed data does not declare its size of " +
                    std::to_string(entry.originalSize) + " bytes";
            return false;
        }
        if (!Decompress(stored, static_cast<size_t>(entry.originalSize), out, error)) {
            error = where + ": cannot decompress: " + error;
            out.clear();
            return false;
        }
    } else {
        out = std::move(stored);
    }
    if (entry.hasChecksum && GLOBE_XXH3_64BITS(out.data(), out.size()) != entry.checksum) {
        error = where + ": checksum mismatch (the data is damaged)";
        out.clear();
        return false;
    }
    return true;
}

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
            break;
        }
        XXH32_update(state, buffer.data(), n);
        pos += n;
    }
    out = XXH32_digest(state);
    XXH32_freeState(state);
    if (!ok) error = m_label + ": cannot read the file for the integrity check";
    return ok;
}
