#pragma once
// Reads bundle archives (format in BundleArchive.h). Opening reads and checks the header and the
// table of contents only; Read fetches one asset's bytes. Every check that the file is what it
// claims happens here, so a damaged or hostile file gives an error naming the file and the
// problem, never a crash or an unbounded allocation.
//
//   std::string error;
//   auto reader = BundleReader::OpenFile(path, error);
//   if (!reader) Debug::LogError("[Bundle] " + error);
//   std::string bytes;
//   if (const BundleEntry* e = reader->Find("ConfigCountrySet.xml")) reader->Read(*e, bytes, error);
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/AssetBytes.h"
#include "platform/bundle/BundleArchive.h"
#include "platform/bundle/BundleSource.h"

class BundleReader {
public:
    static std::unique_ptr<BundleReader> OpenFile(const std::string& path, std::string& error);
    static std::unique_ptr<BundleReader> OpenMemory(std::vector<uint8_t> bytes, const std::string& label,
                                                    std::string& error);
    // `label` names the archive in error messages (its path, or what the bytes came from).
    static std::unique_ptr<BundleReader> Open(std::shared_ptr<BundleSource> source, const std::string& label,
                                              std::string& error);

    const std::string& label() const { return m_label; }
    const std::string& bundleName() const { return m_bundleName; }
    const std::vector<BundleEntry>& entries() const { return m_entries; }
    uint64_t fileSize() const { return m_source->Size(); }
    BundleSource& source() { return *m_source; }

    // The entry of that exact name, ignoring ASCII case; null when there is none.
    const BundleEntry* Find(std::string_view name) const;
    // The asset's original bytes (decompressed and checked); false with `error` naming the file
    // and the asset when they cannot be had.
    bool Read(const BundleEntry& entry, std::string& out, std::string& error);
    // The same into bytes that are not zero-filled before the read writes them.
    bool Read(const BundleEntry& entry, AssetBytes& out, std::string& error);

    // XXH32 of the whole file, the integrity value archives are opened with.
    bool ComputeCrc(uint32_t& out, std::string& error);

private:
    BundleReader(std::shared_ptr<BundleSource> source, std::string label)
        : m_source(std::move(source)), m_label(std::move(label)) {}
    bool Parse(std::string& error);
    // Adds entry `index` to the name table; false (with `other` set) when a name equal to it
    // ignoring case is there already.
    bool Index(uint32_t index, uint32_t& other);
    template <class Buffer>
    bool ReadInto(const BundleEntry& entry, Buffer& out, std::string& error);

    std::shared_ptr<BundleSource> m_source;
    std::string m_label;
    std::string m_bundleName;
    uint64_t m_dataOffset = 0;
    std::vector<BundleEntry> m_entries;
    // Open addressing over entry indices plus one (0 is a free slot), hashed ignoring ASCII case,
    // so opening builds no lowered copy of any name.
    std::vector<uint32_t> m_slots;
};
