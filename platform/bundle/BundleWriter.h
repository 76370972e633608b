#pragma once
// Writes bundle archives (format in BundleArchive.h). Assets keep the order they were added in.
// A file is written to a temporary name beside the target and renamed over it, so a reader never
// sees half an archive.
//
//   BundleWriter w("countries-data");
//   w.AddAsset("ConfigCountrySet.xml", BundleAssetKind::Text, xml, BundleCompression::Zstd);
//   w.AddFile("flags/cn.png", BundleAssetKind::Texture, "/src/flags/cn.png");
//   if (!w.Write(out + "/countries-data", error)) ...
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/BundleArchive.h"

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName = "") : m_bundleName(std::move(bundleName)) {}

    const std::string& bundleName() const { return m_bundleName; }
    void set_bundleName(std::string name) { m_bundleName = std::move(name); }
    // Each asset carries the XXH3-64 of its bytes unless switched off.
    void set_checksums(bool on) { m_checksums = on; }
    int compressionLevel = 9;

    // False with `error` set for an empty or overlong name or one already added (ignoring case).
    bool AddAsset(const std::string& name, BundleAssetKind kind, std::string bytes,
                  BundleCompression compression = BundleCompression::None, std::string* error = nullptr);
    // The file is read when the archive is written.
    bool AddFile(const std::string& name, BundleAssetKind kind, const std::string& path,
                 BundleCompression compression = BundleCompression::None, std::string* error = nullptr);
    size_t assetCount() const { return m_assets.size(); }

    bool Write(const std::string& path, std::string& error) const;
    bool WriteToMemory(std::vector<uint8_t>& out, std::string& error) const;

    // Where the bytes go (a file or memory); defined in the .cpp.
    class Sink;

private:
    struct Pending {
        std::string name;
        BundleAssetKind kind;
        BundleCompression compression;
        std::string bytes;
        std::string file;  // read at write time when set
    };
    bool CheckName(const std::string& name, std::string* error) const;
    bool WriteTo(Sink& sink, std::string& error) const;

    std::string m_bundleName;
    bool m_checksums = true;
    std::vector<Pending> m_assets;
};
