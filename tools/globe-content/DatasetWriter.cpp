/*
 * Turns a TrackingDataset into its XML text and its binary feature file, and makes the
 * reproducible points for targets that have none from a picture. Write runs Check first and only
 * then calls XmlText and FeatureBytes, which test nothing themselves and count on the limits Check
 * enforces. ReadBuiltIn goes the other way and loads an existing dataset through DatasetReader.
 * Output must be the same on every machine, so numbers are written byte by byte and points come
 * from integer arithmetic.
 */
#include "tools/globe-content/DatasetWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/core/AtomicFile.h"
#include "platform/tracking/DatasetReader.h"

namespace fs = std::filesystem;

namespace {

// Gives MakeTarget its starting state. Taking the text as unsigned char gives the same hash
// whether or not the platform's char is signed, and the unsigned product simply wraps at 64 bits.
// Changing a constant here changes every point MakeTarget produces.
uint64_t Fnv1a64(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Advances `state` by a fixed step and returns a scrambled copy of it, so a sequence depends on
// nothing but its starting state. Unlike the distributions of the standard library, the result
// does not vary between implementations.
uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Shortest text that reads back as the same float, so the XML is the same on every machine.
std::string FloatText(float value) {
    // 32 characters are more than the shortest form of any float needs. 142.5f becomes "142.5" and
    // 3.0f becomes "3".
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Low byte first whatever the machine's order: 0x1234 is stored as 34 12.
void PutU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Stores the float's exact bits, so a value read back compares equal. 1.0f has the bits 0x3F800000
// and is stored as 00 00 80 3F.
void PutF32(std::string& out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits);
}

}  // namespace

// Draws candidates until enough are accepted, and a longer list begins with the points of a
// shorter one for the same names. A `pointCount` of zero or less gives no points. The target's
// size keeps its default.
TrackingTarget DatasetWriter::MakeTarget(const std::string& name, int pointCount,
                                         const std::string& dataset) {
    TrackingTarget target;
    target.name = name;
    // The seed text for the target "Earth_Front" of "Globe32" is "Globe32/Earth_Front".
    uint64_t state = Fnv1a64(dataset + "/" + name);
    // Integer points in a ball, scaled onto the sphere: only sqrt and division, which round the
    // same everywhere, so the committed files regenerate byte for byte.
    constexpr int64_t kRange = 1 << 20;
    while (static_cast<int>(target.points.size()) < pointCount) {
        int64_t v[3];
        // The remainder lies in 0 to 2097152, so each coordinate lies in -1048576 to 1048576, both
        // ends included.
        for (int64_t& c : v) c = static_cast<int64_t>(SplitMix64(state) % (2 * kRange + 1)) - kRange;
        int64_t r2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        // Dropping the corners of the cube keeps the directions even, as they would otherwise
        // crowd towards the diagonals. Dropping the inner quarter of the radius avoids a zero
        // length and the coarse directions of short integer vectors. About half of the candidates
        // pass.
        if (r2 > kRange * kRange || r2 < (kRange / 4) * (kRange / 4)) continue;
        // `r2` is at most 2^40 here, which a double holds exactly, so the square root is the first
        // step that rounds.
        double length = std::sqrt(static_cast<double>(r2));
        target.points.push_back({static_cast<float>(static_cast<double>(v[0]) / length),
                                 static_cast<float>(static_cast<double>(v[1]) / length),
                                 static_cast<float>(static_cast<double>(v[2]) / length)});
    }
    return target;
}

bool DatasetWriter::Check(const TrackingDataset& dataset, std::string& error) {
    if (dataset.targets.empty() || dataset.targets.size() > TrackingDataset::kMaxTargets) {
        error = "a dataset holds 1 to " + std::to_string(TrackingDataset::kMaxTargets) + " targets, not " +
                std::to_string(dataset.targets.size());
        return false;
    }
    // Kind and length must agree: without descriptors the length must be 0, with them the kind
    // must be a known one and the length between 1 and the maximum.
    bool described = dataset.descriptorKind != DescriptorKind::None;
    if (described ? !TrackingDataset::IsDescriptorKind(static_cast<uint32_t>(dataset.descriptorKind)) ||
                        dataset.descriptorBytes == 0 ||
                        dataset.descriptorBytes > TrackingDataset::kMaxDescriptorBytes
                  : dataset.descriptorBytes != 0) {
        error = "descriptors of " + std::to_string(dataset.descriptorBytes) +
                " bytes are not a known kind of 1 to " + std::to_string(TrackingDataset::kMaxDescriptorBytes);
        return false;
    }
    std::set<std::string> seen;
    for (const TrackingTarget& target : dataset.targets) {
        // XmlText puts names between quotes without escaping and FeatureBytes stores their length
        // in 16 bits; both rely on this test.
        if (!TrackingDataset::IsTargetName(target.name)) {
            error = "target \"" + target.name +
                    "\": not a usable name (1 to 255 letters, digits, \"_\", \"-\" or \".\")";
            return false;
        }
        if (!seen.insert(target.name).second) {
            error = "target \"" + target.name + "\" is named twice";
            return false;
        }
        if (target.points.size() > TrackingDataset::kMaxPoints) {
            error = "target \"" + target.name + "\": more than " +
                    std::to_string(TrackingDataset::kMaxPoints) + " points";
            return false;
        }
        // Also covers datasets without descriptors: their length is 0, so any descriptor byte is
        // refused. With 3 points of 5 bytes a target needs exactly 15.
        if (target.descriptors.size() != target.points.size() * dataset.descriptorBytes) {
            error = "target \"" + target.name + "\": " + std::to_string(target.descriptors.size()) +
                    " descriptor bytes for " + std::to_string(target.points.size()) + " points of " +
                    std::to_string(dataset.descriptorBytes) + " bytes each";
            return false;
        }
    }
    return true;
}

std::string DatasetWriter::XmlText(const TrackingDataset& dataset) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<TrackingDataset version=\"" + std::to_string(dataset.version()) + "\" dataFile=\"" +
           dataset.dataFile + "\"";
    if (dataset.descriptorKind != DescriptorKind::None)
        out += " descriptor=\"" + std::string(TrackingDataset::DescriptorName(dataset.descriptorKind)) +
               "\" descriptorBytes=\"" + std::to_string(dataset.descriptorBytes) + "\"";
    out += ">\n  <Tracking>\n";
    for (const TrackingTarget& target : dataset.targets) {
        out += "    <ObjectTarget name=\"" + target.name + "\" size=\"" + FloatText(target.size[0]) + " " +
               FloatText(target.size[1]) + " " + FloatText(target.size[2]) + "\" features=\"" +
               std::to_string(target.points.size()) + "\"/>\n";
    }
    out += "  </Tracking>\n</TrackingDataset>\n";
    return out;
}

// The two descriptor fields exist only in version 2, making its header 16 bytes instead of 12.
// Field order and widths are what DatasetReader expects, so a change here needs one there.
std::string DatasetWriter::FeatureBytes(const TrackingDataset& dataset) {
    std::string out(TrackingDataset::kMagic);
    PutU32(out, dataset.version());
    PutU32(out, static_cast<uint32_t>(dataset.targets.size()));
    bool described = dataset.descriptorKind != DescriptorKind::None;
    if (described) {
        PutU16(out, static_cast<uint16_t>(dataset.descriptorKind));
        PutU16(out, static_cast<uint16_t>(dataset.descriptorBytes));
    }
    for (const TrackingTarget& target : dataset.targets) {
        PutU16(out, static_cast<uint16_t>(target.name.size()));
        out += target.name;
        for (float s : target.size) PutF32(out, s);
        PutU32(out, static_cast<uint32_t>(target.points.size()));
        for (const auto& p : target.points)
            for (float c : p) PutF32(out, c);
        if (described) {
            // Written from the number of points, which is right because Check has matched the
            // descriptor bytes against it.
            PutU32(out, static_cast<uint32_t>(target.points.size()));
            out.append(target.descriptors.begin(), target.descriptors.end());
        }
    }
    return out;
}

bool DatasetWriter::ReadBuiltIn(const std::string& name, const std::vector<std::string>& targets,
                                TrackingDataset& out, std::string& error) {
    // An environment variable that is set but empty counts as unset. Without a built-in source
    // path the fallback is "resources" below the current directory.
    const char* env = std::getenv("GLOBE_RESOURCES");
#ifdef GLOBE_SOURCE_RESOURCES
    fs::path resources = env && *env ? fs::path(env) : fs::path(GLOBE_SOURCE_RESOURCES);
#else
    fs::path resources = env && *env ? fs::path(env) : fs::path("resources");
#endif
    std::string xml = (resources / "TrackingData" / (name + ".xml")).string();
    TrackingDataset dataset;
    if (!DatasetReader::Read(xml, dataset, error)) return false;
    std::vector<std::string> names;
    for (const TrackingTarget& target : dataset.targets) names.push_back(target.name);
    // Compares names and order, so the same two targets swapped are refused. `out` is assigned
    // only after this, and a failure leaves it as it was.
    if (names != targets) {
        error = xml + ": its targets are not the " + std::to_string(targets.size()) + " asked for";
        return false;
    }
    out = std::move(dataset);
    return true;
}

bool DatasetWriter::Write(const std::string& dir, const std::string& baseName,
                          const std::vector<TrackingTarget>& targets, std::string& error) {
    TrackingDataset dataset;
    dataset.targets = targets;
    return Write(dir, baseName, std::move(dataset), error);
}

// Takes the dataset by value because it sets `dataFile` on it; the caller's own copy stays
// unchanged.
bool DatasetWriter::Write(const std::string& dir, const std::string& baseName, TrackingDataset dataset,
                          std::string& error) {
    // The name becomes part of two paths and of the XML, so it must pass the rule for target
    // names; "../Set" is refused. This and Check come before the folder is created, so a refused
    // dataset leaves nothing on disk.
    if (!TrackingDataset::IsTargetName(baseName)) {
        error = "dataset name \"" + baseName + "\": not usable as a file name";
        return false;
    }
    dataset.dataFile = baseName + ".dat";
    std::string why;
    if (!Check(dataset, why)) {
        error = "dataset " + baseName + ": " + why;
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = dir + ": cannot create the folder: " + ec.message();
        return false;
    }
    // The feature file first: an XML is never there without the file it names.
    return WriteFileAtomic((fs::path(dir) / dataset.dataFile).string(), FeatureBytes(dataset),
                           Durability::Sync, error) &&
           WriteFileAtomic((fs::path(dir) / (baseName + ".xml")).string(), XmlText(dataset), Durability::Sync,
                           error);
}
