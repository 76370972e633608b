/*
 * Writes archives with BundleWriter and reads them back through BundleReader, so the two are
 * checked against each other rather than against fixed bytes. The first test covers the grid of
 * kinds and compressions, in a file and in memory. The others cover queued files and replacing an
 * existing target, rejected names, and a target whose folder cannot be created. Tests that touch
 * the disk work in a TempDir of their own.
 */
#include "platform/bundle/BundleWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/bundle/BundleReader.h"
#include "testing/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// The same seed gives the same bytes on each run, so a failure repeats. Random bytes hardly
// compress, which covers the case where zstd gains nothing.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Compressible, so zstd really shrinks it.
std::string Repetitive(size_t n) {
    std::string s;
    while (s.size() < n) s += "<item name=\"Beijing\" lat=\"39.9\" lon=\"116.4\"/>\n";
    // The loop adds whole items and can overshoot; the cut makes the length exactly n, even in
    // mid-item.
    s.resize(n);
    return s;
}

}  // namespace

TEST(BundleWriter, RoundTripsEveryKindAndCompression) {
    const BundleAssetKind kinds[] = {
        BundleAssetKind::Text, BundleAssetKind::Texture,  BundleAssetKind::Audio,
        BundleAssetKind::Mesh, BundleAssetKind::Template, BundleAssetKind::Scene,
        BundleAssetKind::Font, BundleAssetKind::Bytes,    BundleAssetKind::Manifest};
    TempDir dir;
    for (bool checksums : {true, false}) {
        BundleWriter writer("every-kind");
        writer.set_checksums(checksums);
        std::vector<std::pair<std::string, std::string>> expected;
        unsigned seed = 1;
        for (BundleAssetKind kind : kinds)
            for (BundleCompression compression : {BundleCompression::None, BundleCompression::Zstd}) {
                std::string name = std::string("assets/") + BundleAssetKindName(kind) +
                                   (compression == BundleCompression::Zstd ? "-z" : "-raw") + ".dat";
                // seed / 2 alternates the content in pairs: seed 1 is random, 2 and 3 repetitive,
                // 4 and 5 random. Raw assets take the odd seeds and zstd ones the even, so each
                // compression meets both sorts of content.
                std::string bytes = (seed / 2) % 2 ? Repetitive(5000 + seed) : RandomBytes(3000 + seed, seed);
                ++seed;
                ASSERT_TRUE(writer.AddAsset(name, kind, bytes, compression));
                expected.emplace_back(name, bytes);
            }
        // An asset of no bytes goes in last, which is why it is read back below through
        // entries().back().
        ASSERT_TRUE(writer.AddAsset("empty.txt", BundleAssetKind::Text, "", BundleCompression::Zstd));
        expected.emplace_back("empty.txt", "");

        // Both passes use this path, so the second also replaces the archive of the first.
        std::string file = dir.path + "/every-kind";
        std::string error;
        ASSERT_TRUE(writer.Write(file, error)) << error;
        std::vector<uint8_t> memory;
        ASSERT_TRUE(writer.WriteToMemory(memory, error)) << error;
        EXPECT_EQ(memory.size(), fs::file_size(file));

        auto fromFile = BundleReader::OpenFile(file, error);
        ASSERT_TRUE(fromFile) << error;
        auto fromMemory = BundleReader::OpenMemory(memory, "memory", error);
        ASSERT_TRUE(fromMemory) << error;
        for (BundleReader* reader : {fromFile.get(), fromMemory.get()}) {
            EXPECT_EQ(reader->bundleName(), "every-kind");
            ASSERT_EQ(reader->entries().size(), expected.size());
            // The loops run in the order used for adding, so i also checks that entries keep that
            // order.
            size_t i = 0;
            for (BundleAssetKind kind : kinds)
                for (BundleCompression compression : {BundleCompression::None, BundleCompression::Zstd}) {
                    const BundleEntry& e = reader->entries()[i];
                    EXPECT_EQ(e.name, expected[i].first);
                    EXPECT_EQ(e.kind, kind);
                    EXPECT_EQ(e.compression, compression);
                    EXPECT_EQ(e.hasChecksum, checksums);
                    EXPECT_EQ(e.originalSize, expected[i].second.size());
                    std::string bytes;
                    ASSERT_TRUE(reader->Read(e, bytes, error)) << error;
                    EXPECT_EQ(bytes, expected[i].second) << e.name;
                    ++i;
                }
            // Starts non-empty so that a Read that left its output alone for an empty asset would
            // be caught.
            std::string bytes = "stale";
            ASSERT_TRUE(reader->Read(reader->entries().back(), bytes, error)) << error;
            EXPECT_EQ(bytes, "");
        }
        // Compression really applies to what compresses.
        const BundleEntry* z = fromFile->Find("assets/text-z.dat");
        ASSERT_TRUE(z);
        // This asset had seed 2, so it is 5002 repetitive bytes and must shrink below 1250.
        EXPECT_LT(z->storedSize, z->originalSize / 4);
    }
}

TEST(BundleWriter, AddsFilesAndReplacesTheTargetWithoutLeavingTemporaries) {
    TempDir dir;
    std::string source = dir.path + "/picture.png";
    std::string content = RandomBytes(70000, 3);
    std::ofstream(source, std::ios::binary) << content;

    std::string target = dir.path + "/out/pictures";
    std::string error;
    {
        // An archive already at the target gives the later Write something to replace. The out
        // folder does not exist yet, so this first Write also has to create it.
        BundleWriter old("pictures");
        ASSERT_TRUE(old.AddAsset("old.txt", BundleAssetKind::Text, "old"));
        ASSERT_TRUE(old.Write(target, error)) << error;
    }
    BundleWriter writer("pictures");
    ASSERT_TRUE(
        writer.AddFile("ui/picture.png", BundleAssetKind::Texture, source, BundleCompression::Zstd, &error))
        << error;
    // A missing file is refused when added, not at write time, and leaves nothing queued: the
    // archive below holds one entry.
    EXPECT_FALSE(writer.AddFile("missing.png", BundleAssetKind::Texture, dir.path + "/missing.png",
                                BundleCompression::None, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
    ASSERT_TRUE(writer.Write(target, error)) << error;

    std::vector<std::string> files;
    // A leftover temporary file would show up as a second name here.
    for (auto& e : fs::directory_iterator(dir.path + "/out")) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"pictures"});

    auto reader = BundleReader::OpenFile(target, error);
    ASSERT_TRUE(reader) << error;
    ASSERT_EQ(reader->entries().size(), 1u);
    std::string bytes;
    ASSERT_TRUE(reader->Read(reader->entries()[0], bytes, error)) << error;
    EXPECT_EQ(bytes, content);
}

TEST(BundleWriter, RefusesBadNames) {
    BundleWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddAsset("Maps/World.png", BundleAssetKind::Texture, "x"));
    struct Case {
        // A std::string, since a char pointer would end the third case at its NUL.
        std::string name;
        const char* message;
    } cases[] = {
        {"", "needs a name"},
        {"maps/world.PNG", "added twice"},
        {std::string("a\0b", 3), "NUL"},
        {std::string(5000, 'n'), "too long"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message from the case before cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(writer.AddAsset(c.name, BundleAssetKind::Text, "y", BundleCompression::None, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_EQ(writer.assetCount(), 1u);
}

TEST(BundleWriter, WriteFailsCleanlyIntoAnUnwritableFolder) {
    BundleWriter writer("x");
    ASSERT_TRUE(writer.AddAsset("a.txt", BundleAssetKind::Text, "a"));
    TempDir dir;
    std::string blocker = dir.path + "/file";
    // A plain file where a folder is needed blocks the write even for root, which permission bits
    // would not.
    std::ofstream(blocker) << "not a folder";
    std::string error;
    EXPECT_FALSE(writer.Write(blocker + "/x", error));
    EXPECT_NE(error.find(blocker + "/x"), std::string::npos) << error;
}
