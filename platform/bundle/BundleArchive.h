#pragma once
// The bundle archive format. It is fixed: files written by one version of the content tool are
// read by every later app, so a change means a new version number, never a new meaning.
//
// All integers are little-endian; offsets and sizes are bytes.
//
//   header (48 bytes)
//     0   char[8]  magic "GLBUNDLE"
//     8   u32      version, 1
//     12  u32      flags, 0 (no flag is defined yet; a reader refuses bits it does not know)
//     16  u32      entry count
//     20  u16      bundle name length
//     22  u16      reserved, 0
//     24  u64      table of contents size
//     32  u64      data offset = 48 + bundle name length + table of contents size
//     40  u64      reserved, 0
//   bundle name (UTF-8, not terminated)
//   table of contents: one record per asset, in the order written
//     u16      asset name length (1..4096), then the name (UTF-8, no NUL)
//     u8       kind (BundleAssetKind)
//     u8       compression (BundleCompression)
//     u8       entry flags: bit 0 = the checksum field holds the XXH3-64 of the original bytes
//     u8       reserved, 0
//     u64      offset from the data offset
//     u64      stored size (bytes in the file)
//     u64      original size (bytes after decompression; equals the stored size without compression)
//     u64      checksum, 0 when bit 0 of the entry flags is clear
//   data: every asset's stored bytes, each a whole zstd frame when compressed
//
// Asset names are unique ignoring case. Scenes are stored as documents of kind Scene and are
// addressed by their file name without extension. The integrity value an archive is opened with
// (crc, 0 for none) is the XXH32 (seed 0) of the whole file, as `xxhsum -H0` prints it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Asset.h"

enum class BundleAssetKind : uint8_t {
    Text = 1,      // plain text or data (XML sets, JSON records, CSV)
    Texture = 2,   // PNG or JPEG
    Audio = 3,     // WAV or Ogg Vorbis
    Mesh = 4,      // glTF binary or OBJ
    Template = 5,  // an object template document (JSON)
    Scene = 6,     // a scene document (JSON)
    Font = 7,      // TrueType or OpenType
    Bytes = 8,     // anything else, as it is
    Manifest = 9,  // the platform manifest object (JSON, see AssetBundleManifest.h)
};

enum class BundleCompression : uint8_t { None = 0, Zstd = 1 };

struct BundleEntry {
    std::string name;
    BundleAssetKind kind = BundleAssetKind::Bytes;
    BundleCompression compression = BundleCompression::None;
    bool hasChecksum = false;
    uint64_t offset = 0;  // from the start of the data
    uint64_t storedSize = 0;
    uint64_t originalSize = 0;
    uint64_t checksum = 0;
};

namespace BundleFormat {
inline constexpr char kMagic[8] = {'G', 'L', 'B', 'U', 'N', 'D', 'L', 'E'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 48;
inline constexpr size_t kEntryFixedSize = 2 + 4 + 4 * 8;  // everything but the name
inline constexpr uint8_t kEntryHasChecksum = 1;

// Limits that keep a damaged or hostile file from making the reader allocate without bound.
inline constexpr uint32_t kMaxEntries = 1u << 20;
inline constexpr size_t kMaxNameLength = 4096;
inline constexpr uint64_t kMaxTocSize = 256ull << 20;
inline constexpr uint64_t kMaxAssetSize = 2ull << 30;
}  // namespace BundleFormat

bool IsKnownKind(uint8_t kind);
const char* BundleAssetKindName(BundleAssetKind kind);
// The engine kind of what an entry loads as (Manifest and Scene documents load as text).
AssetKind ToAssetKind(BundleAssetKind kind);
// The archive kind for a file, from its extension and, for JSON, its content: a document with
// "scene" is a scene, one with "objects" a template, any other JSON plain text.
BundleAssetKind GuessBundleAssetKind(std::string_view fileName, std::string_view bytes);
