/*
 * Turns a package of three length-prefixed, XORed sections into a folder of three files. The
 * in-memory and the file-backed entry points differ in the ReadAt they hand to UnpackFrom, which
 * parses the three headers, writes the sections into a staging folder, lets the optional check
 * look at them and then swaps the folder in by renames. A failure before the swap leaves the
 * target folder as it was. Bounds are checked while the headers are parsed, and the in-memory
 * ReadAt copies without checks of its own, so the offsets it gets must come from that pass.
 */
#include "ar/UnPacker.h"

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/ui/Utf8.h"

namespace fs = std::filesystem;

namespace {

// Each byte is widened to uint32_t before its shift, because a promoted int could overflow at <<
// 24. FF FF FF FF gives -1.
int32_t ReadInt32LE(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

// A fresh folder named `prefix` + six random characters; empty on failure.
std::string MakeUniqueFolder(const fs::path& prefix) {
    // mkdtemp overwrites the six X in this buffer with the name it chose, so the same string is
    // the result.
    std::string name = prefix.string() + "XXXXXX";
    return mkdtemp(name.data()) ? name : std::string();
}

// Closing before fail() is asked brings errors from the final flush into the result. With size 0
// the open alone leaves an empty file.
bool WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return !out.fail();
}

// Copies `n` bytes from `offset` of the package into `out`; false when they cannot be read.
using ReadAt = std::function<bool(uint64_t offset, uint8_t* out, size_t n)>;

// Fills `sections` in order and stops at the first bad header, so after a failure the earlier
// entries may already be set. Bytes after the third section are not looked at.
bool ReadSectionsFrom(uint64_t total, const ReadAt& read, std::array<UnPacker::Section, 3>& sections,
                      std::string& error) {
    // All sums in 64 bits against the size, so that no length can wrap an offset round.
    uint64_t offset = 0;
    for (size_t i = 0; i < sections.size(); ++i) {
        std::string which = "section " + std::to_string(i + 1) + " (" + UnPacker::kFileNames[i] + ")";
        uint8_t header[5];
        // Written as a subtraction guarded by the first test, since an unsigned total - offset
        // would wrap if offset were larger.
        if (offset > total || total - offset < 5) {
            error = which + ": its header at offset " + std::to_string(offset) +
                    " runs past the end of the " + std::to_string(total) + "-byte package";
            return false;
        }
        if (!read(offset, header, sizeof header)) {
            error = which + ": its header at offset " + std::to_string(offset) + " cannot be read";
            return false;
        }
        int32_t length = ReadInt32LE(header);
        // The sign is settled before the widening cast below, which would turn -1 into 2^64 - 1.
        if (length < 0) {
            error = which + ": negative length " + std::to_string(length) + " at offset " +
                    std::to_string(offset);
            return false;
        }
        uint64_t start = offset + 5;
        // The header check guarantees start <= total. In a 24-byte package with lengths 2, 3 and 4
        // the data starts at 5, 12 and 20; the last length equals 24 - 20 and still fits.
        if (static_cast<uint64_t>(length) > total - start) {
            error = which + ": length " + std::to_string(length) + " at offset " + std::to_string(offset) +
                    " runs past the end of the " + std::to_string(total) + "-byte package";
            return false;
        }
        sections[i] = UnPacker::Section{start, static_cast<uint32_t>(length), header[4]};
        offset = start + static_cast<uint64_t>(length);
    }
    return true;
}

// Writes one section, un-XORed, to `path`: the placement data as text, the others a block at a time.
bool WriteSection(const ReadAt& read, const UnPacker::Section& section, bool isText, const fs::path& path) {
    // The text is decoded in one piece, as a block boundary could split a multi-byte character.
    // The file can be longer than the section, because a replacement character takes three bytes.
    if (isText) {
        std::vector<uint8_t> bytes(section.length);
        if (!bytes.empty() && !read(section.dataOffset, bytes.data(), bytes.size())) return false;
        UnPacker::UnPackBytes(bytes, section.key);
        // Malformed UTF-8 is written as replacement characters.
        std::string text = Utf8::Encode(
            Utf8::Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        return WriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<uint8_t> block;
    // The key is a single byte, so a block can be decoded without knowing its position. A section
    // of 2,500,000 bytes takes blocks of 1,048,576, 1,048,576 and 402,848. A failed write ends the
    // loop, and the return value reports it.
    for (uint64_t done = 0; done < section.length && out;) {
        block.resize(static_cast<size_t>(std::min<uint64_t>(section.length - done, 1 << 20)));
        if (!read(section.dataOffset + done, block.data(), block.size())) return false;
        UnPacker::UnPackBytes(block, section.key);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        done += block.size();
    }
    out.close();
    return !out.fail();
}

bool UnpackFrom(uint64_t total, const ReadAt& read, const std::string& saveFolder, std::string* error,
                const UnPacker::Check& check) {
    std::string why;
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // With a trailing slash, filename() would be empty and the temporary folders would lose the
    // edition's name.
    std::string folder = saveFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return fail("no folder to unpack into");

    std::array<UnPacker::Section, 3> sections;
    // The headers are parsed before any folder is made, so a malformed package leaves the disk
    // untouched.
    if (!ReadSectionsFrom(total, read, sections, why)) return fail(why);

    const fs::path target(folder);
    fs::path parent = target.parent_path();
    // A bare name such as "edition" has no parent path and belongs in the current folder.
    if (parent.empty()) parent = ".";
    const std::string leaf = target.filename().string();
    std::error_code ec;
    fs::create_directories(parent, ec);

    // Beside the edition's folder, so that the move into place is a rename on the same disk.
    const std::string staging = MakeUniqueFolder(parent / (leaf + ".unpack-"));
    if (staging.empty()) return fail("cannot make a folder beside " + folder);
    // remove_all overwrites `ec`, so callers must have built their message from it before they get
    // here.
    auto discard = [&](const std::string& message) {
        fs::remove_all(staging, ec);
        return fail(message);
    };

    for (size_t i = 0; i < sections.size(); ++i) {
        fs::path path = fs::path(staging) / UnPacker::kFileNames[i];
        if (!WriteSection(read, sections[i], i == 0, path)) return discard("cannot write " + path.string());
    }
    // The files are closed by now, so the check can read them. Its message may quote the staging
    // path several times; the search resumes behind each replacement.
    if (check && !check(staging, why)) {
        // Named after the edition's folder: the staging folder is gone by the time anyone reads it.
        for (size_t at = why.find(staging); at != std::string::npos;
             at = why.find(staging, at + folder.size()))
            why.replace(at, staging.size(), folder);
        return discard(why);
    }

    // The old folder steps aside whole and comes back if the new one cannot take its place.
    if (!fs::exists(target, ec)) {
        fs::rename(staging, target, ec);
        if (ec) return discard("cannot move the files into " + folder + ": " + ec.message());
        return true;
    }
    if (!fs::is_directory(target, ec)) return discard(folder + " is not a folder");
    // This reserves a unique name. The rename below can land on it because POSIX lets a directory
    // replace an empty one.
    const std::string old = MakeUniqueFolder(parent / (leaf + ".old-"));
    if (old.empty()) return discard("cannot make a folder beside " + folder);
    fs::rename(target, old, ec);
    if (ec) {
        std::string message = "cannot move " + folder + " aside: " + ec.message();
        // fs::remove deletes a directory only when it is empty, so just the unused placeholder can
        // go here.
        fs::remove(old, ec);
        return discard(message);
    }
    fs::rename(staging, target, ec);
    if (ec) {
        std::string message = "cannot move the files into " + folder + ": " + ec.message();
        // The message is built first, because this rename overwrites `ec`.
        fs::rename(old, target, ec);
        return discard(message);
    }
    // The new files are already in place, so a failure to delete the old ones does not fail the
    // unpack.
    fs::remove_all(old, ec);
    return true;
}

}  // namespace

// Subtracting from the size avoids overflow: for 5 bytes, start 2 and length INT64_MAX, the length
// is compared with 3. A valid range of length 0 gives the same empty result as a bad one.
std::vector<uint8_t> UnPacker::GetRange(const std::vector<uint8_t>& bytes, int64_t start, int64_t length) {
    if (start < 0 || length < 0 || static_cast<uint64_t>(start) > bytes.size() ||
        static_cast<uint64_t>(length) > bytes.size() - static_cast<uint64_t>(start))
        return {};
    return std::vector<uint8_t>(bytes.begin() + start, bytes.begin() + start + length);
}

// XOR undoes itself, so the same call packs and unpacks. Key 0 would change nothing, hence the
// early return.
void UnPacker::UnPackBytes(std::vector<uint8_t>& bytes, uint8_t flag) {
    if (flag == 0) return;
    for (uint8_t& b : bytes) b ^= flag;
}

// `data` must hold `size` bytes; the copy relies on the header pass having compared each offset
// with that size.
bool UnPacker::ReadSections(const uint8_t* data, size_t size, std::array<Section, 3>& sections,
                            std::string& error) {
    ReadAt read = [data](uint64_t offset, uint8_t* out, size_t n) {
        std::memcpy(out, data + offset, n);
        return true;
    };
    return ReadSectionsFrom(size, read, sections, error);
}

bool UnPacker::Unpack(const std::vector<uint8_t>& pkgBytes, const std::string& saveFolder, std::string* error,
                      const Check& check) {
    ReadAt read = [&pkgBytes](uint64_t offset, uint8_t* out, size_t n) {
        std::memcpy(out, pkgBytes.data() + offset, n);
        return true;
    };
    return UnpackFrom(pkgBytes.size(), read, saveFolder, error, check);
}

// The size is taken once, up front. If the file turns out shorter while being read, the byte count
// in the callback reveals it.
bool UnPacker::UnpackFile(const std::string& packagePath, const std::string& saveFolder, std::string* error,
                          const Check& check) {
    std::ifstream in(packagePath, std::ios::binary);
    std::error_code ec;
    const uint64_t size = fs::file_size(packagePath, ec);
    if (!in || ec) {
        if (error) *error = "cannot read " + packagePath;
        return false;
    }
    ReadAt read = [&in](uint64_t offset, uint8_t* out, size_t n) {
        // A short read leaves failbit set, and seekg does nothing while it is.
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount()) == n;
    };
    return UnpackFrom(size, read, saveFolder, error, check);
}
