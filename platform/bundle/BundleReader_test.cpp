/*
 * Checks the bundle reader against archives that BundleWriter builds in memory or in a temporary
 * directory. Good archives must give back what was written, whether read as a string or as
 * AssetBytes. For bad ones, a test patches a few bytes of a well-formed archive at offsets worked
 * out from the table layout, then expects a particular message. Damage to the header or table must
 * stop the opening, while damage to asset data must pass it and show up in Read. The offsets hold
 * only for a bundle name of one byte.
 */
#include "platform/bundle/BundleReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/bundle/BundleWriter.h"
#include "testing/EngineFixture.h"

namespace {

// Counts what the reader asks the file for.
class CountingSource : public BundleSource {
public:
    explicit CountingSource(std::shared_ptr<BundleSource> inner) : m_inner(std::move(inner)) {}
    uint64_t Size() const override { return m_inner->Size(); }
    bool ReadAt(uint64_t offset, void* out, size_t size) override {
        // Counted before the request is passed on, so a read that fails still adds its full size.
        bytesRead += size;
        ++reads;
        return m_inner->ReadAt(offset, out, size);
    }
    uint64_t bytesRead = 0;
    int reads = 0;

private:
    std::shared_ptr<BundleSource> m_inner;
};

// Builds an archive in memory from what `fill` adds. The name defaults to one byte because kToc
// and the offsets derived from it count on that; a longer name would shift the table. A write
// failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> Archive(const std::function<void(BundleWriter&)>& fill, const std::string& name = "t") {
    BundleWriter writer(name);
    fill(writer);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(writer.WriteToMemory(bytes, error)) << error;
    return bytes;
}

// Overwrites two bytes in place, low byte first as the archive stores its integers: 5000 (0x1388)
// becomes 88 13. The vector is not grown, so `at` + 1 must lie within it.
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offsets in an archive named "t" (one name byte): the table of contents starts at 49.
constexpr size_t kToc = 49;
// Field offsets of the first entry, whose name is `len` bytes long.
size_t KindAt(size_t len) {
    // For the five-byte name a.txt the kind is at 49 + 2 + 5 = 56, the 2 being the length field
    // before the name. Compression follows at 57 and the flags at 58.
    return kToc + 2 + len;
}
size_t OffsetAt(size_t len) {
    // Data offset, stored size and original size take 8 bytes each, at 60, 68 and 76 for a.txt. An
    // entry runs 36 bytes past its name, here to 92, where the next entry or the asset data
    // begins.
    return kToc + 2 + len + 4;
}
size_t StoredAt(size_t len) {
    return OffsetAt(len) + 8;
}
size_t OriginalAt(size_t len) {
    return OffsetAt(len) + 16;
}

}  // namespace

TEST(BundleReader, LoadsOneSmallAssetOfALargeBundleByReadingOnlyIt) {
    TempDir dir;
    std::string file = dir.path + "/big";
    std::string small(1024, 's');
    {
        BundleWriter writer("big");
        // 50 MiB ahead of the small assets, so a reader that loaded everything up to the wanted
        // asset would far exceed the byte counts below.
        ASSERT_TRUE(writer.AddAsset("video.bytes", BundleAssetKind::Bytes, std::string(50u << 20, 'v')));
        ASSERT_TRUE(writer.AddAsset("small.txt", BundleAssetKind::Text, small));
        ASSERT_TRUE(writer.AddAsset("small-z.txt", BundleAssetKind::Text, small, BundleCompression::Zstd));
        std::string error;
        ASSERT_TRUE(writer.Write(file, error)) << error;
    }
    std::string error;
    auto fileSource = FileBundleSource::Open(file, error);
    ASSERT_TRUE(fileSource) << error;
    ASSERT_GT(fileSource->Size(), 50u << 20);
    auto counting = std::make_shared<CountingSource>(fileSource);
    auto reader = BundleReader::Open(counting, file, error);
    ASSERT_TRUE(reader) << error;
    const uint64_t openCost = counting->bytesRead;
    // The header (48), the bundle name (3) and three entries of 38 bytes plus their names (49 + 47
    // + 49) come to 196 bytes, so the limit leaves little room for asset data.
    EXPECT_LT(openCost, 256u) << "opening reads the header and the table of contents only";

    for (const char* name : {"small.txt", "small-z.txt"}) {
        const uint64_t before = counting->bytesRead;
        const BundleEntry* entry = reader->Find(name);
        ASSERT_TRUE(entry);
        std::string bytes;
        ASSERT_TRUE(reader->Read(*entry, bytes, error)) << error;
        EXPECT_EQ(bytes, small);
        // The difference covers this one read. For the zstd entry it must equal the compressed
        // size, not the 1024 bytes it expands to.
        EXPECT_EQ(counting->bytesRead - before, entry->storedSize) << name;
        EXPECT_LE(entry->storedSize, 1024u);
    }
}

TEST(BundleReader, FindIgnoresCase) {
    auto bytes =
        Archive([](BundleWriter& w) { w.AddAsset("Maps/World.PNG", BundleAssetKind::Texture, "x"); });
    std::string error;
    auto reader = BundleReader::OpenMemory(bytes, "m", error);
    ASSERT_TRUE(reader) << error;
    ASSERT_TRUE(reader->Find("maps/world.png"));
    // Matching ignores case, but the entry keeps the spelling it was added with.
    EXPECT_EQ(reader->Find("maps/world.png")->name, "Maps/World.PNG");
    EXPECT_FALSE(reader->Find("maps/world"));
}

// Each case starts from a fresh, well-formed archive and changes as little as it can, so that the
// check named by `message` is the one that answers. Where two checks could object to the same
// bytes, the expected message also pins their order.
TEST(BundleReader, RejectsMalformedArchivesWithTheirReason) {
    auto one = [] {
        return Archive([](BundleWriter& w) { w.AddAsset("a.txt", BundleAssetKind::Text, "hello world"); });
    };
    auto two = [] {
        return Archive([](BundleWriter& w) {
            w.AddAsset("a.txt", BundleAssetKind::Text, "hello");
            w.AddAsset("b.txt", BundleAssetKind::Text, "world");
        });
    };
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
        const char* message;
    } cases[] = {
        {"empty file", [] { return std::vector<uint8_t>{}; }, "truncated header"},
        {"truncated header",
         [&] {
             auto b = one();
             b.resize(20);
             return b;
         },
         "truncated header"},
        {"bad magic",
         [&] {
             auto b = one();
             b[0] = 'X';
             return b;
         },
         "bad magic"},
        {"newer version",
         [&] {
             auto b = one();
             PutU32(b, 8, 2);
             return b;
         },
         "unsupported version 2"},
        {"unknown flags",
         [&] {
             auto b = one();
             PutU32(b, 12, 4);
             return b;
         },
         "unknown header flags 0x4"},
        {"huge count",
         [&] {
             auto b = one();
             // This breaks the limit on the count itself. The 1000 of the next case is within that
             // limit, but the table has only 43 bytes and one entry takes more than 38.
             PutU32(b, 16, 0xFFFFFFFFu);
             return b;
         },
         "too many entries"},
        {"count the table cannot hold",
         [&] {
             auto b = one();
             PutU32(b, 16, 1000);
             return b;
         },
         "cannot hold 1000 entries"},
        {"huge table",
         [&] {
             auto b = one();
             PutU64(b, 24, 1ull << 62);
             return b;
         },
         "table of contents too large"},
        {"table past the end",
         [&] {
             auto b = one();
             // The two fields move together: the data offset must equal 48 + 1 + table size, here
             // 1048625, or their mismatch could be reported instead of the missing bytes.
             PutU64(b, 24, 1 << 20);
             PutU64(b, 32, 48 + 1 + (1 << 20));
             return b;
         },
         "runs past the end of the file"},
        {"data offset elsewhere",
         [&] {
             auto b = one();
             PutU64(b, 32, 10);
             return b;
         },
         "does not follow"},
        {"offset + size overflow",
         [&] {
             auto b = one();
             // The offset becomes 2^64 - 5. Adding the stored 11 bytes wraps around to 6, which a
             // plain sum would accept as lying within the data.
             PutU64(b, OffsetAt(5), ~0ull - 4);
             return b;
         },
         "overflows"},
        {"asset past the end",
         [&] {
             auto b = one();
             // Offsets count from the start of the data area, which holds 11 bytes, so 5 + 11 = 16
             // runs over by five.
             PutU64(b, OffsetAt(5), 5);
             return b;
         },
         "lies past the end"},
        {"truncated data",
         [&] {
             auto b = one();
             b.pop_back();
             return b;
         },
         "lies past the end"},
        {"duplicate names",
         [&] {
             auto b = two();
             // Skips the first entry (2 + 5 + 36 = 43 bytes) and the second one's length field to
             // reach the b of b.txt. The result, A.txt, equals a.txt once case is ignored.
             b[kToc + 2 + 5 + 36 + 2] = 'A';
             return b;
         },
         "duplicate asset name 'A.txt'"},
        {"unknown kind",
         [&] {
             auto b = one();
             b[KindAt(5)] = 42;
             return b;
         },
         "unknown kind 42"},
        {"unknown compression",
         [&] {
             auto b = one();
             b[KindAt(5) + 1] = 7;
             return b;
         },
         "unknown compression 7"},
        {"unknown entry flags",
         [&] {
             auto b = one();
             b[KindAt(5) + 2] = 0x80;
             return b;
         },
         "unknown flags"},
        {"empty name",
         [&] {
             auto b = one();
             PutU16(b, kToc, 0);
             return b;
         },
         "empty name"},
        {"name past the table",
         [&] {
             auto b = one();
             // 4000 is within the 4096 limit on names, so the check against the end of the table
             // must catch it. The 5000 of the next case fails both checks, and its message shows
             // that the limit is tested first.
             PutU16(b, kToc, 4000);
             return b;
         },
         "runs past the end of the table"},
        {"overlong name",
         [&] {
             auto b = one();
             PutU16(b, kToc, 5000);
             return b;
         },
         "at most 4096"},
        {"stray table bytes",
         [&] {
             auto b = two();
             // With the count lowered to 1, parsing ends after 43 of the table's 86 bytes.
             PutU32(b, 16, 1);
             return b;
         },
         "bytes after its last entry"},
        {"sizes differ uncompressed",
         [&] {
             auto b = one();
             PutU64(b, OriginalAt(5), 3);
             return b;
         },
         "sizes differ"},
        {"huge original size",
         [&] {
             auto b = one();
             // 2^40 also differs from the stored 11 bytes, so the size limit must be tested before
             // the two sizes are compared.
             PutU64(b, OriginalAt(5), 1ull << 40);
             return b;
         },
         "too large"},
        {"NUL in a name",
         [&] {
             auto b = one();
             b[kToc + 2] = 0;
             return b;
         },
         "NUL byte"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto reader = BundleReader::OpenMemory(c.make(), "broken.bundle", error);
        EXPECT_FALSE(reader) << c.what;
        // rfind from position 0 can match only at the start, so the message has to begin with the
        // label.
        EXPECT_EQ(error.rfind("broken.bundle: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(BundleReader, DamagedAssetDataFailsOnRead) {
    const std::string text(4000, 'q');
    // The zstd cases below turn checksums off, so that the checks around decompression must notice
    // the damage and not a checksum mismatch.
    auto make = [&](BundleCompression compression, bool checksums) {
        BundleWriter writer("t");
        writer.set_checksums(checksums);
        writer.AddAsset("a.txt", BundleAssetKind::Text, text, compression);
        std::vector<uint8_t> bytes;
        std::string error;
        writer.WriteToMemory(bytes, error);
        return bytes;
    };
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
        const char* message;
    } cases[] = {
        {"flipped byte, checked",
         [&] {
             auto b = make(BundleCompression::None, true);
             // Asset data comes last in the archive, so this alters the final q and not the table.
             b.back() ^= 1;
             return b;
         },
         "checksum mismatch"},
        {"zstd frame cut short",
         [&] {
             auto b = make(BundleCompression::Zstd, false);
             uint64_t stored = 0;
             for (int i = 0; i < 8; ++i) stored |= static_cast<uint64_t>(b[StoredAt(5) + i]) << (8 * i);
             // Only the size in the table shrinks, so the entry stays within the file and opening
             // succeeds. The start of the frame is intact and still declares 4000 bytes; the
             // damage shows once decompression runs out of input.
             PutU64(b, StoredAt(5), stored - 3);
             return b;
         },
         "cannot decompress"},
        {"zstd size not as declared",
         [&] {
             auto b = make(BundleCompression::Zstd, false);
             // The frame itself declares 4000 bytes, so it no longer agrees with the table.
             PutU64(b, OriginalAt(5), 100);
             return b;
         },
         "does not declare its size"},
        {"not a zstd frame",
         [&] {
             auto b = make(BundleCompression::Zstd, false);
             // 49 + 2 + 5 + 36 = 92 is where the only entry ends and its data begins.
             std::memset(b.data() + kToc + 2 + 5 + 36, 0xEE, 4);  // the frame magic
             return b;
         },
         "does not declare its size"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto reader = BundleReader::OpenMemory(c.make(), "damaged", error);
        ASSERT_TRUE(reader) << c.what << ": " << error;
        std::string out;
        EXPECT_FALSE(reader->Read(reader->entries()[0], out, error)) << c.what;
        EXPECT_NE(error.find("damaged: asset 'a.txt'"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;

        // Asset bytes fail alike and keep nothing of the damaged data.
        AssetBytes raw;
        std::string rawError;
        EXPECT_FALSE(reader->Read(reader->entries()[0], raw, rawError)) << c.what;
        EXPECT_EQ(rawError, error) << c.what;
        EXPECT_TRUE(raw.empty()) << c.what;
    }
}

// Reading into asset bytes (not zero-filled first) gives what a string read gives, over every
// way an entry is stored and across the reader's slice boundaries, whatever the buffer held.
TEST(BundleReader, AssetBytesReadTheSameAsAString) {
    // Three slices of 256 KiB and 7 bytes over, so the last slice is a short one.
    std::string noise(3 * 256 * 1024 + 7, '\0');
    uint32_t x = 99;
    for (char& c : noise) {
        // Xorshift from a fixed seed gives the same bytes on each run. The seed must not be zero,
        // because zero would stay zero.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    const std::string repetitive(300000, 'r');
    struct Case {
        const char* name;
        std::string bytes;
        BundleCompression compression;
        bool checksums;
    };
    const Case cases[] = {
        {"empty.bytes", "", BundleCompression::None, true},
        {"one.bytes", "1", BundleCompression::None, true},
        {"slice.bytes", noise.substr(0, 256 * 1024), BundleCompression::None, true},
        {"slices.bytes", noise, BundleCompression::None, true},
        {"unchecked.bytes", noise, BundleCompression::None, false},
        {"packed.bytes", repetitive, BundleCompression::Zstd, true},
        {"packed-mixed.bytes", noise.substr(0, 4096) + repetitive, BundleCompression::Zstd, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> archive = Archive([&](BundleWriter& w) {
            w.set_checksums(c.checksums);
            w.AddAsset(c.name, BundleAssetKind::Bytes, c.bytes, c.compression);
        });
        std::string error;
        auto reader = BundleReader::OpenMemory(std::move(archive), "both", error);
        ASSERT_TRUE(reader) << error;
        // Confirms that the entry was stored as asked, so the Zstd rows do go through
        // decompression.
        ASSERT_EQ(reader->entries()[0].compression, c.compression);
        std::string text;
        ASSERT_TRUE(reader->Read(reader->entries()[0], text, error)) << error;
        // The buffer starts empty, short, or longer than the longest asset (786539 bytes against
        // 786439), so a read must cut it down as well as grow it.
        for (size_t held : {size_t{0}, size_t{5}, noise.size() + 100}) {
            AssetBytes raw(std::string(held, 'x'));
            ASSERT_TRUE(reader->Read(reader->entries()[0], raw, error)) << error;
            EXPECT_EQ(raw.size(), c.bytes.size()) << held;
            EXPECT_TRUE(raw == text) << held;
            EXPECT_TRUE(raw == c.bytes) << held;
        }
    }
}

TEST(BundleReader, OpenFileNamesAMissingFile) {
    std::string error;
    EXPECT_FALSE(BundleReader::OpenFile("/nonexistent/common", error));
    // The system's own error text follows and is not compared, since its wording varies.
    EXPECT_EQ(error.rfind("/nonexistent/common: cannot open", 0), 0u) << error;
}

TEST(BundleReader, FindsEveryNameOfALargeTableIgnoringCase) {
    auto bytes = Archive([](BundleWriter& w) {
        for (int i = 0; i < 300; ++i)
            w.AddAsset("Dir" + std::to_string(i % 7) + "/Asset" + std::to_string(i) + ".TXT",
                       BundleAssetKind::Text, std::to_string(i));
    });
    std::string error;
    auto reader = BundleReader::OpenMemory(bytes, "m", error);
    ASSERT_TRUE(reader) << error;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "dir" + std::to_string(i % 7) + "/ASSET" + std::to_string(i) + ".txt";
        const BundleEntry* e = reader->Find(name);
        ASSERT_TRUE(e) << name;
        // Comparing addresses shows that the lookup gave entry i itself, and that entries keep the
        // order in which they were added.
        EXPECT_EQ(e, &reader->entries()[static_cast<size_t>(i)]) << name;
    }
    // Asset 7 is in Dir0, since 7 % 7 is 0, so dir1/asset7.txt names nothing. The others are
    // empty, lack the extension or the directory, or add a space.
    for (const char* missing : {"", "dir1/asset7.txt", "dir0/asset0", "asset0.txt", "dir0/asset0.txt "})
        EXPECT_FALSE(reader->Find(missing)) << missing;

    // Names that differ only in case collide wherever they sit in a large table: the last of
    // a00..a99 (each entry 2 + 3 + 36 bytes) renamed to A42.
    auto many = Archive([](BundleWriter& w) {
        for (int i = 0; i < 100; ++i)
            w.AddAsset(std::string("a") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10),
                       BundleAssetKind::Text, "x");
    });
    // 49 + 99 * 41 + 2 = 4110 is the first name byte of entry 99. The new name has the same
    // length, so no other field has to change.
    std::memcpy(many.data() + kToc + 99 * 41 + 2, "A42", 3);
    EXPECT_FALSE(BundleReader::OpenMemory(many, "m", error));
    EXPECT_NE(error.find("duplicate asset name 'A42' (entries 42 and 99)"), std::string::npos) << error;
}

TEST(BundleReader, ChecksLargeAssetsAcrossTheirWholeLength) {
    // The length leaves 3 bytes after the last whole 4-byte word, so a checksum that skipped such
    // a tail would miss damage there.
    std::string data(1000003, '\0');
    uint32_t x = 12345;
    for (char& c : data) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    TempDir dir;
    const std::string file = dir.path + "/large.bundle";
    {
        BundleWriter writer("large");
        ASSERT_TRUE(writer.AddAsset("big.bytes", BundleAssetKind::Bytes, data));
        std::string error;
        ASSERT_TRUE(writer.Write(file, error)) << error;
    }
    std::string error;
    auto reader = BundleReader::OpenFile(file, error);
    ASSERT_TRUE(reader) << error;
    const BundleEntry entry = reader->entries()[0];
    ASSERT_TRUE(entry.hasChecksum);
    // Old contents must be replaced, not appended to.
    std::string out = "left over";
    ASSERT_TRUE(reader->Read(entry, out, error)) << error;
    EXPECT_TRUE(out == data);

    // A damaged byte is found at the start, in the middle and in the last bytes.
    const uint64_t dataStart = reader->fileSize() - entry.storedSize;
    for (uint64_t at : {uint64_t{0}, uint64_t{500000}, entry.storedSize - 1}) {
        std::vector<uint8_t> bytes(reader->fileSize());
        ASSERT_TRUE(reader->source().ReadAt(0, bytes.data(), bytes.size()));
        // The only asset's data ends the file, so it starts at file size less stored size. The
        // header and table stay as they were, and opening still succeeds.
        bytes[dataStart + at] ^= 0x40;
        auto damaged = BundleReader::OpenMemory(std::move(bytes), "damaged", error);
        ASSERT_TRUE(damaged) << error;
        EXPECT_FALSE(damaged->Read(damaged->entries()[0], out, error)) << at;
        EXPECT_NE(error.find("checksum mismatch"), std::string::npos) << at << ": " << error;
        // A failed read leaves `out` empty, so a caller cannot go on with bytes that did not pass
        // the check.
        EXPECT_TRUE(out.empty()) << at;
    }
}
