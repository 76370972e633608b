/*
 * Builds a bundle archive in one pass over the assets queued by AddAsset and AddFile. WriteTo
 * drives the work through a Sink: it reserves zeroed room for the header and table of contents,
 * appends each asset's bytes while recording where they land, then goes back and fills the room
 * in. WriteToMemory and Write differ in the sink they hand it. Writing leaves the queue as it is,
 * so one writer can write more than once, rereading its files each time.
 */
#include "platform/bundle/BundleWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <zstd.h>
#include "platform/bundle/FastHash.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// Integers go out low byte first whatever the host's byte order: 0x1234 becomes the bytes 34 12.
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Where the archive goes: the header and table of contents are written last, over room kept for
// them at the start, once every asset's place and size is known.
class BundleWriter::Sink {
public:
    virtual ~Sink() = default;
    virtual bool Append(const std::string& bytes) = 0;
    // Overwrites from the first byte. It has to follow the last Append: it leaves a FileSink's
    // position just behind the header, where a further Append would overwrite asset bytes.
    virtual bool WriteAtStart(const std::string& bytes) = 0;
};

namespace {

class MemorySink : public BundleWriter::Sink {
public:
    // Cleared so that byte 0 of the vector is byte 0 of the archive, whatever the caller had in
    // it.
    explicit MemorySink(std::vector<uint8_t>& out) : m_out(out) { m_out.clear(); }
    bool Append(const std::string& bytes) override {
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool WriteAtStart(const std::string& bytes) override {
        if (bytes.size() > m_out.size()) return false;
        std::memcpy(m_out.data(), bytes.data(), bytes.size());
        return true;
    }

private:
    std::vector<uint8_t>& m_out;
};

class FileSink : public BundleWriter::Sink {
public:
    explicit FileSink(FILE* f) : m_file(f) {}
    bool Append(const std::string& bytes) override {
        return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
    }
    bool WriteAtStart(const std::string& bytes) override {
        return std::fseek(m_file, 0, SEEK_SET) == 0 &&
               std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
    }

private:
    FILE* m_file;
};

}  // namespace

// Names are checked as they are queued, so WriteTo relies on their length and count when it
// narrows them to 16 and 32 bits. `error` may be null.
bool BundleWriter::CheckName(const std::string& name, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = "asset '" + name + "': " + why;
        return false;
    };
    if (name.empty()) return fail("an asset needs a name");
    if (name.size() > BundleFormat::kMaxNameLength) return fail("the name is too long");
    if (name.find('\0') != std::string::npos) return fail("the name holds a NUL byte");
    // Both sides are lowered, so "Maps/World.png" blocks a later "maps/world.PNG"; the name is
    // stored in the case it was given.
    std::string lower = ToLowerAscii(name);
    for (const Pending& p : m_assets)
        if (ToLowerAscii(p.name) == lower) return fail("added twice (names are unique ignoring case)");
    if (m_assets.size() >= BundleFormat::kMaxEntries) return fail("too many assets");
    return true;
}

bool BundleWriter::AddAsset(const std::string& name, BundleAssetKind kind, std::string bytes,
                            BundleCompression compression, std::string* error) {
    if (!CheckName(name, error)) return false;
    // The empty last field marks the bytes as held in memory; WriteTo chooses the source by it.
    m_assets.push_back({name, kind, compression, std::move(bytes), ""});
    return true;
}

bool BundleWriter::AddFile(const std::string& name, BundleAssetKind kind, const std::string& path,
                           BundleCompression compression, std::string* error) {
    if (!CheckName(name, error)) return false;
    std::error_code ec;
    // Only existence is checked now. WriteTo reads the content, so a file changed or removed in
    // between shows up there.
    if (!fs::is_regular_file(path, ec)) {
        if (error) *error = path + ": no such file";
        return false;
    }
    m_assets.push_back({name, kind, compression, "", path});
    return true;
}

bool BundleWriter::WriteTo(Sink& sink, std::string& error) const {
    using namespace BundleFormat;
    if (m_bundleName.size() > 0xFFFF) {
        error = "the bundle name is too long";
        return false;
    }
    uint64_t tocSize = 0;
    for (const Pending& p : m_assets) tocSize += 2 + p.name.size() + (kEntryFixedSize - 2);
    const uint64_t dataOffset = kHeaderSize + m_bundleName.size() + tocSize;
    // Zeros hold the place of the header, bundle name and table, so the first asset lands at
    // dataOffset.
    if (!sink.Append(std::string(static_cast<size_t>(dataOffset), '\0'))) {
        error = "cannot write";
        return false;
    }

    std::vector<BundleEntry> entries;
    entries.reserve(m_assets.size());
    uint64_t offset = 0;
    for (const Pending& p : m_assets) {
        std::string fileBytes;
        if (!p.file.empty() && !ReadWholeFile(p.file, fileBytes, error)) {
            error = p.file + ": " + error;
            return false;
        }
        const std::string& bytes = p.file.empty() ? p.bytes : fileBytes;
        if (bytes.size() > kMaxAssetSize) {
            error = "asset '" + p.name + "' is too large";
            return false;
        }
        BundleEntry e;
        e.name = p.name;
        e.kind = p.kind;
        e.compression = p.compression;
        e.originalSize = bytes.size();
        e.hasChecksum = m_checksums;
        // The hash covers the original bytes, not the stored ones, so it can check the result of
        // decompression too. The hasChecksum flag tells a real hash of 0 from none.
        e.checksum = m_checksums ? GLOBE_XXH3_64BITS(bytes.data(), bytes.size()) : 0;
        // Offsets count from dataOffset: stored sizes 10 and 20 give offsets 0 and 10, and the
        // next asset starts at 30.
        e.offset = offset;
        if (p.compression == BundleCompression::Zstd) {
            // The bound is the most zstd can need for this input; resize then drops the unused
            // tail. Even empty input yields a small frame, so storedSize can exceed originalSize.
            std::string packed(ZSTD_compressBound(bytes.size()), '\0');
            size_t n =
                ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), compressionLevel);
            if (ZSTD_isError(n)) {
                error = "asset '" + p.name + "': cannot compress: " + ZSTD_getErrorName(n);
                return false;
            }
            packed.resize(n);
            e.storedSize = n;
            if (!sink.Append(packed)) {
                error = "cannot write";
                return false;
            }
        } else {
            e.storedSize = bytes.size();
            if (!sink.Append(bytes)) {
                error = "cannot write";
                return false;
            }
        }
        offset += e.storedSize;
        entries.push_back(std::move(e));
    }

    std::string head;
    head.reserve(static_cast<size_t>(dataOffset));
    head.append(kMagic, sizeof kMagic);
    PutU32(head, kVersion);
    PutU32(head, 0);
    PutU32(head, static_cast<uint32_t>(entries.size()));
    PutU16(head, static_cast<uint16_t>(m_bundleName.size()));
    PutU16(head, 0);
    PutU64(head, tocSize);
    PutU64(head, dataOffset);
    PutU64(head, 0);
    head += m_bundleName;
    for (const BundleEntry& e : entries) {
        // An entry takes 2 bytes of name length, the name, 4 single bytes and 4 eight-byte
        // numbers: 38 bytes plus the name. This must agree with tocSize above, as a longer head
        // would run over the first asset.
        PutU16(head, static_cast<uint16_t>(e.name.size()));
        head += e.name;
        head.push_back(static_cast<char>(e.kind));
        head.push_back(static_cast<char>(e.compression));
        head.push_back(static_cast<char>(e.hasChecksum ? kEntryHasChecksum : 0));
        head.push_back('\0');
        PutU64(head, e.offset);
        PutU64(head, e.storedSize);
        PutU64(head, e.originalSize);
        PutU64(head, e.checksum);
    }
    if (!sink.WriteAtStart(head)) {
        error = "cannot write the table of contents";
        return false;
    }
    return true;
}

bool BundleWriter::WriteToMemory(std::vector<uint8_t>& out, std::string& error) const {
    MemorySink sink(out);
    std::string why;
    if (!WriteTo(sink, why)) {
        error = (m_bundleName.empty() ? std::string("bundle") : m_bundleName) + ": " + why;
        return false;
    }
    return true;
}

bool BundleWriter::Write(const std::string& path, std::string& error) const {
    fs::path target(path);
    std::error_code ec;
    // `ec` is not looked at: when the folder cannot be made, WriteFileAtomic fails on the path and
    // supplies the error.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    return WriteFileAtomic(
        path,
        [this](std::FILE* file, std::string& why) {
            FileSink sink(file);
            return WriteTo(sink, why);
        },
        Durability::Sync, error);
}
