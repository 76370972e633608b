#pragma once
// Reads a tracking data package: three sections one after another, each a signed 32-bit
// little-endian length L, a key byte K and L bytes XOR K, for "app.json", "app.xml" and "app.dat".
//
//   std::string error;
//   if (!UnPacker::Unpack(bytes, ARDataManager::GetStorageFolder(sku), &error)) ...
//
// Every length is checked before anything is written. The files are written into a temporary
// folder beside `saveFolder` and moved into place at the end, so a failed unpack leaves neither
// part of an edition nor a changed one behind.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UnPacker {
public:
    // Where one section's data lies in the package.
    struct Section {
        uint64_t dataOffset = 0;
        uint32_t length = 0;
        uint8_t key = 0;
    };
    static constexpr const char* kFileNames[3] = {"app.json", "app.xml", "app.dat"};
    // Looks at the three unpacked files in `folder` before they take the edition's place; false
    // (with `error`) keeps them out.
    using Check = std::function<bool(const std::string& folder, std::string& error)>;

    // Writes the three files into saveFolder (made when missing), replacing older ones.
    static bool Unpack(const std::vector<uint8_t>& pkgBytes, const std::string& saveFolder,
                       std::string* error = nullptr, const Check& check = nullptr);
    // The same from a package file, read a block at a time: a large package never sits in memory.
    static bool UnpackFile(const std::string& packagePath, const std::string& saveFolder,
                           std::string* error = nullptr, const Check& check = nullptr);
    // The three sections of a package; false with `error` naming the section and what is wrong.
    static bool ReadSections(const uint8_t* data, size_t size, std::array<Section, 3>& sections,
                             std::string& error);
    // A copy of `length` bytes from `start`; empty when the range does not lie inside `bytes`.
    static std::vector<uint8_t> GetRange(const std::vector<uint8_t>& bytes, int64_t start, int64_t length);
    // XORs every byte with `flag`, in place.
    static void UnPackBytes(std::vector<uint8_t>& bytes, uint8_t flag);
};
