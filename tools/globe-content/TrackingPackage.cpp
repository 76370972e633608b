/*
 * Packs the three files of an edition into one masked byte string and unpacks it again. Package
 * runs the whole path: ReadFolder loads and checks the files, Encode masks them with bytes drawn
 * from a KeySource, and the result is written atomically. Decode reverses Encode and must walk the
 * sections in the same order. Encode, Decode and ReadFolder fill their output only on success, so
 * a failed call leaves the caller's value as it was.
 */
#include "tools/globe-content/TrackingPackage.h"

#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/WholeFile.h"

namespace fs = std::filesystem;

namespace {

void PutI32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Draws until a nonzero byte comes, at most 256 times. A zero uses up a draw, so the number of
// bytes taken from a source can exceed the number of sections.
uint8_t NonZeroKey(const TrackingPackage::KeySource& keys) {
    for (int i = 0; i < 256; ++i)
        if (uint8_t k = keys()) return k;
    return 1;  // a source stuck on zero still must not leave the data bare
}

bool ReadSection(const fs::path& path, std::string& out, std::string& error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = path.string() + ": missing";
        return false;
    }
    if (!fs::is_regular_file(path, ec)) {
        error = path.string() + ": not a file";
        return false;
    }
    // The size is checked before reading, so an oversized file is refused without being loaded
    // into memory.
    uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = path.string() + ": cannot read its size: " + ec.message();
        return false;
    }
    if (size > TrackingPackage::kMaxSectionBytes) {
        error = path.string() + ": " + std::to_string(size) +
                " bytes is too large (a section holds at most " +
                std::to_string(TrackingPackage::kMaxSectionBytes) + ")";
        return false;
    }
    if (ReadWholeFile(path, out, error)) return true;
    error = path.string() + ": " + error;
    return false;
}

}  // namespace

TrackingPackage::KeySource TrackingPackage::RandomKeys() {
    // std::function needs a copyable callable and random_device cannot be copied, hence the shared
    // pointer.
    auto device = std::make_shared<std::random_device>();
    return [device] { return static_cast<uint8_t>((*device)() & 0xFF); };
}

TrackingPackage::KeySource TrackingPackage::SeededKeys(uint64_t seed) {
    // Copies of the source share this state and continue one sequence. To get the same package
    // again, make a new source from the seed instead of reusing one that has been drawn from.
    auto state = std::make_shared<uint64_t>(seed);
    return [state] {
        // The steps of SplitMix64: the state advances by a fixed odd constant, then is mixed, and
        // the low byte of the result is the key.
        uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint8_t>((z ^ (z >> 31)) & 0xFF);
    };
}

// Hashes the code byte by byte, xor first and then multiply, wrapping at 64 bits. Changing a
// constant changes the seed of each code, and with it the keys of packages made from that seed.
uint64_t TrackingPackage::SeedFor(std::string_view code) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : code) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool TrackingPackage::Encode(const Sections& sections, const KeySource& keys, std::string& out,
                             std::string& error) {
    const std::pair<const char*, const std::string*> parts[] = {
        {kConfigFile, &sections.json}, {kXmlFile, &sections.xml}, {kDataFile, &sections.dat}};
    size_t total = 0;
    // All sizes are checked before any key is drawn. The 5 is the length field plus the key byte,
    // so sections of 2, 3 and 4 bytes take 7 + 8 + 9 = 24.
    for (const auto& [name, data] : parts) {
        if (data->size() > kMaxSectionBytes) {
            error = std::string(name) + ": " + std::to_string(data->size()) +
                    " bytes is too large (a section holds at most " + std::to_string(kMaxSectionBytes) + ")";
            return false;
        }
        total += 5 + data->size();
    }
    std::string bytes;
    bytes.reserve(total);
    for (const auto& [name, data] : parts) {
        uint8_t key = NonZeroKey(keys);
        PutI32(bytes, static_cast<uint32_t>(data->size()));
        bytes += static_cast<char>(key);
        size_t start = bytes.size();
        bytes += *data;
        // Masks only the bytes just appended; the length and the key before them stay plain.
        for (size_t i = start; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key);
    }
    out = std::move(bytes);
    return true;
}

bool TrackingPackage::Decode(std::string_view bytes, Sections& out, std::string& error) {
    const char* names[] = {kConfigFile, kXmlFile, kDataFile};
    Sections sections;
    std::string* targets[] = {&sections.json, &sections.xml, &sections.dat};
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        // The position never passes the end, because each section's length is checked against what
        // is left, so this subtraction cannot wrap.
        if (bytes.size() - at < 5) {
            error = std::string("the package ends in the head of section ") + std::to_string(i + 1) + " (" +
                    names[i] + ") at byte " + std::to_string(at);
            return false;
        }
        uint32_t raw = 0;
        for (int b = 0; b < 4; ++b)
            raw |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + b])) << (8 * b);
        int32_t length = static_cast<int32_t>(raw);
        uint8_t key = static_cast<uint8_t>(bytes[at + 4]);
        at += 5;
        // The sign is tested first, since a negative length turned unsigned would be a huge
        // number.
        if (length < 0 || static_cast<uint64_t>(length) > bytes.size() - at) {
            error = std::string("section ") + std::to_string(i + 1) + " (" + names[i] + ") says " +
                    std::to_string(length) + " bytes, but " + std::to_string(bytes.size() - at) + " are left";
            return false;
        }
        std::string& data = *targets[i];
        data.assign(bytes.substr(at, static_cast<size_t>(length)));
        for (char& c : data) c = static_cast<char>(c ^ key);
        at += static_cast<size_t>(length);
    }
    out = std::move(sections);
    return true;
}

bool TrackingPackage::CheckPlacement(std::string_view json, const std::string& label, std::string& error) {
    // With exceptions turned off, bad input yields a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = label + ": not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = label + ": the root is not an object";
        return false;
    }
    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) {
        error = label + ": no \"items\" array";
        return false;
    }
    // Stops at the first problem and names the item by its index. An empty array passes, and
    // unknown keys are ignored.
    for (size_t i = 0; i < items->size(); ++i) {
        const nlohmann::json& item = (*items)[i];
        std::string where = label + ": items[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            error = where + " is not an object";
            return false;
        }
        for (const char* key : {"module", "trackerName"}) {
            auto it = item.find(key);
            if (it == item.end() || !it->is_string()) {
                error = where + ": \"" + key + "\" is missing or not text";
                return false;
            }
        }
        for (const char* key : {"scale", "lookLength"}) {
            auto it = item.find(key);
            if (it == item.end() || !it->is_number()) {
                error = where + ": \"" + key + "\" is missing or not a number";
                return false;
            }
        }
        for (const char* key : {"localposition", "rotation"}) {
            auto it = item.find(key);
            if (it == item.end() || !it->is_object()) {
                error = where + ": \"" + key + "\" is missing or not an object {x, y, z}";
                return false;
            }
            for (const char* axis : {"x", "y", "z"}) {
                auto a = it->find(axis);
                if (a == it->end() || !a->is_number()) {
                    error = where + ": \"" + key + "\"." + axis + " is missing or not a number";
                    return false;
                }
            }
        }
    }
    return true;
}

bool TrackingPackage::ReadFolder(const std::string& dir, Sections& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = dir + ": no such folder";
        return false;
    }
    Sections sections;
    const fs::path root(dir);
    // The order decides which error is reported: a malformed app.json comes before a missing
    // app.xml. Only the JSON is checked for its content; the other two are taken as they are.
    if (!ReadSection(root / kConfigFile, sections.json, error) ||
        !CheckPlacement(sections.json, (root / kConfigFile).string(), error) ||
        !ReadSection(root / kXmlFile, sections.xml, error) ||
        !ReadSection(root / kDataFile, sections.dat, error))
        return false;
    out = std::move(sections);
    return true;
}

bool TrackingPackage::Package(const std::string& dir, const std::string& outPath, const KeySource& keys,
                              std::string& error) {
    Sections sections;
    std::string bytes;
    // Each step runs only if the one before succeeded, so an output file from an earlier run stays
    // untouched when reading or encoding fails.
    return ReadFolder(dir, sections, error) && Encode(sections, keys, bytes, error) &&
           WriteFileAtomic(outPath, bytes, Durability::Sync, error);
}
