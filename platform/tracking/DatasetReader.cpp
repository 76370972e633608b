/*
 * Turns a dataset's XML description and binary feature file into one TrackingDataset, and refuses
 * input that is malformed or inconsistent. Read parses the XML first because it names the feature
 * file, then parses that file and compares the two target by target. The result keeps the header
 * fields from the XML and takes its targets from the feature file. The parsers and Read fill local
 * datasets and move them into `out` as the last step, so a failure leaves the caller's dataset as
 * it was and a message in `error`.
 */
#include "platform/tracking/DatasetReader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include <pugixml.hpp>

#include "platform/core/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// Reads a plain decimal count up to and including `limit`, and leaves `out` alone on failure.
// from_chars skips no spaces and takes no sign for an unsigned value, so " 64", "+64" and "-1" all
// fail.
bool ParseCount(const char* text, size_t limit, size_t& out) {
    std::string_view view(text);
    unsigned long long value = 0;
    auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    // For "64x" the parse stops at the x, so `end` falls short of the text's end and the word is
    // refused. Too many digits set `ec` instead of wrapping round.
    if (view.empty() || ec != std::errc() || end != view.data() + view.size() || value > limit) return false;
    out = static_cast<size_t>(value);
    return true;
}

// "142.5 142.5 142.5": three positive finite numbers split by single spaces.
bool ParseSize(std::string_view text, std::array<float, 3>& out) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // from_chars does not skip spaces, so this step consumes the one separator, and a
            // second space makes the next number fail.
            if (at == end || *at != ' ') return false;
            ++at;
        }
        auto [next, ec] = std::from_chars(at, end, out[i]);
        // from_chars accepts "inf" and "nan", hence the finite test. A failure here can leave
        // earlier entries of `out` already written, so callers must drop the array when the answer
        // is false.
        if (ec != std::errc() || !std::isfinite(out[i]) || out[i] <= 0) return false;
        at = next;
    }
    return at == end;
}

// Reads forward through a byte buffer with a bounds check on each read. A read that does not fit
// returns false and leaves the position where it was. It holds a view, so the buffer must outlive
// the cursor.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : m_bytes(bytes) {}

    bool Take(size_t n, std::string_view& out) {
        // m_at never passes the size, so this subtraction cannot wrap, whereas m_at + n could for
        // a huge n.
        if (m_bytes.size() - m_at < n) return false;
        out = m_bytes.substr(m_at, n);
        m_at += n;
        return true;
    }
    bool U16(uint16_t& out) {
        std::string_view b;
        if (!Take(2, b)) return false;
        // Going through uint8_t matters where char is signed: a byte of 0x80 would otherwise
        // extend its sign into the upper bits.
        out = static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
        return true;
    }
    bool U32(uint32_t& out) {
        std::string_view b;
        if (!Take(4, b)) return false;
        out = 0;
        // Byte i lands at bit 8 * i, so 02 00 00 00 gives 2 whatever the host's own byte order.
        for (int i = 0; i < 4; ++i) out |= static_cast<uint32_t>(static_cast<uint8_t>(b[i])) << (8 * i);
        return true;
    }
    bool F32(float& out) {
        uint32_t bits;
        if (!U32(bits)) return false;
        // Copying the bits keeps the stored float exactly and avoids an aliasing cast; it needs a
        // 32-bit float in the file's format.
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }
    size_t at() const { return m_at; }
    size_t left() const { return m_bytes.size() - m_at; }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
};

// "ORB, 32 bytes", or "none" for version 1.
std::string DescriptorText(const TrackingDataset& dataset) {
    if (dataset.descriptorKind == DescriptorKind::None) return "none";
    return std::string(TrackingDataset::DescriptorName(dataset.descriptorKind)) + ", " +
           std::to_string(dataset.descriptorBytes) + " bytes";
}

bool ParseDescriptorKind(std::string_view name, DescriptorKind& out) {
    // The walk ends at the first code that IsDescriptorKind refuses, so the codes must run from 1
    // without a gap for each name to be reachable.
    for (uint32_t code = 1; TrackingDataset::IsDescriptorKind(code); ++code) {
        auto kind = static_cast<DescriptorKind>(code);
        if (TrackingDataset::DescriptorName(kind) == name) {
            out = kind;
            return true;
        }
    }
    return false;
}

}  // namespace

bool DatasetReader::ParseXml(std::string_view text, const std::string& label, TrackingDataset& out,
                             std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        error =
            label + ": not XML (" + parsed.description() + " at byte " + std::to_string(parsed.offset) + ")";
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "TrackingDataset") != 0) {
        error = label + ": the root element is <" + root.name() + ">, not <TrackingDataset>";
        return false;
    }
    // pugixml gives empty text for a missing attribute, so absent attributes fail the same checks
    // as wrong values.
    std::string version = root.attribute("version").value();
    TrackingDataset dataset;
    // Versions are compared as text, so "2" matches but "02" does not. A version 1 file skips this
    // branch and keeps kind None and length 0.
    if (version == std::to_string(TrackingDataset::kDescriptorVersion)) {
        if (!ParseDescriptorKind(root.attribute("descriptor").value(), dataset.descriptorKind)) {
            error = label + ": descriptor \"" + root.attribute("descriptor").value() +
                    "\" is not ORB, AKAZE or BRISK";
            return false;
        }
        size_t bytes = 0;
        // ParseCount accepts zero, so zero is excluded separately; ParseFeatures later divides by
        // the same kind of length.
        if (!ParseCount(root.attribute("descriptorBytes").value(), TrackingDataset::kMaxDescriptorBytes,
                        bytes) ||
            bytes == 0) {
            error = label + ": descriptorBytes \"" + root.attribute("descriptorBytes").value() +
                    "\" is not a length from 1 to " + std::to_string(TrackingDataset::kMaxDescriptorBytes);
            return false;
        }
        dataset.descriptorBytes = static_cast<uint32_t>(bytes);
    } else if (version != std::to_string(TrackingDataset::kVersion)) {
        error = label + ": version \"" + version + "\" is not " + std::to_string(TrackingDataset::kVersion) +
                " or " + std::to_string(TrackingDataset::kDescriptorVersion);
        return false;
    }
    std::string dataFile = root.attribute("dataFile").value();
    // The name rule admits no path separators, which lets Read join the name straight onto the
    // XML's folder.
    if (!TrackingDataset::IsTargetName(dataFile)) {
        error = label + ": dataFile \"" + dataFile + "\" is not a file name beside it";
        return false;
    }
    pugi::xml_node tracking = root.child("Tracking");
    if (!tracking) {
        error = label + ": no <Tracking> element";
        return false;
    }
    dataset.dataFile = dataFile;
    std::set<std::string> seen;
    for (pugi::xml_node node : tracking.children()) {
        // Nodes that are not elements, such as stray text, are passed over instead of being
        // refused.
        if (node.type() != pugi::node_element) continue;
        std::string name = node.attribute("name").value();
        std::string where = label + ": <" + node.name() + " name=\"" + name + "\">";
        if (std::strcmp(node.name(), "ObjectTarget") != 0) {
            error = where + ": only <ObjectTarget> is known";
            return false;
        }
        if (!TrackingDataset::IsTargetName(name)) {
            error = where + ": not a usable target name";
            return false;
        }
        // insert reports false for a name already in the set. Names are the key by which the SDK
        // finds a target, so a second one could not be told apart.
        if (!seen.insert(name).second) {
            error = where + ": the name is used twice";
            return false;
        }
        TrackingTarget target;
        target.name = name;
        if (!ParseSize(node.attribute("size").value(), target.size)) {
            error = where + ": size \"" + node.attribute("size").value() + "\" is not three positive numbers";
            return false;
        }
        size_t count = 0;
        // Zero features is accepted; the count has an upper limit but no lower one.
        if (!ParseCount(node.attribute("features").value(), TrackingDataset::kMaxPoints, count)) {
            error = where + ": features \"" + node.attribute("features").value() +
                    "\" is not a count up to " + std::to_string(TrackingDataset::kMaxPoints);
            return false;
        }
        // The zero points just carry the count, which Read compares with the feature file before
        // replacing these targets.
        target.points.assign(count, {0, 0, 0});
        dataset.targets.push_back(std::move(target));
    }
    if (dataset.targets.empty() || dataset.targets.size() > TrackingDataset::kMaxTargets) {
        error = label + ": " + std::to_string(dataset.targets.size()) + " targets (1 to " +
                std::to_string(TrackingDataset::kMaxTargets) + " expected)";
        return false;
    }
    out = std::move(dataset);
    return true;
}

// Keeps the targets and drops the descriptor kind and length, so use the other overload when the
// descriptor rows must be interpreted.
bool DatasetReader::ParseFeatures(std::string_view bytes, const std::string& label,
                                  std::vector<TrackingTarget>& out, std::string& error) {
    TrackingDataset dataset;
    if (!ParseFeatures(bytes, label, dataset, error)) return false;
    out = std::move(dataset.targets);
    return true;
}

bool DatasetReader::ParseFeatures(std::string_view bytes, const std::string& label, TrackingDataset& out,
                                  std::string& error) {
    Cursor in(bytes);
    std::string_view magic;
    // A buffer under four bytes fails in Take, so an empty file gets this same message.
    if (!in.Take(4, magic) || magic != TrackingDataset::kMagic) {
        error = label + ": not a feature file (no \"GTDS\" at the start)";
        return false;
    }
    uint32_t version = 0, count = 0;
    if (!in.U32(version) || !in.U32(count)) {
        error = label + ": cut short in the header";
        return false;
    }
    if (version != TrackingDataset::kVersion && version != TrackingDataset::kDescriptorVersion) {
        error = label + ": version " + std::to_string(version) + " is not " +
                std::to_string(TrackingDataset::kVersion) + " or " +
                std::to_string(TrackingDataset::kDescriptorVersion);
        return false;
    }
    if (count == 0 || count > TrackingDataset::kMaxTargets) {
        error = label + ": " + std::to_string(count) + " targets (1 to " +
                std::to_string(TrackingDataset::kMaxTargets) + " expected)";
        return false;
    }
    TrackingDataset dataset;
    // Version 2 adds two u16 fields to the header. With version 1 the kind stays None, which is
    // what later makes the loop skip the descriptor block.
    if (version == TrackingDataset::kDescriptorVersion) {
        uint16_t kind = 0, length = 0;
        if (!in.U16(kind) || !in.U16(length)) {
            error = label + ": cut short in the header";
            return false;
        }
        if (!TrackingDataset::IsDescriptorKind(kind) || length == 0 ||
            length > TrackingDataset::kMaxDescriptorBytes) {
            error = label + ": descriptor kind " + std::to_string(kind) + " of " + std::to_string(length) +
                    " bytes is not known";
            return false;
        }
        dataset.descriptorKind = static_cast<DescriptorKind>(kind);
        dataset.descriptorBytes = length;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::string where = label + ": target " + std::to_string(i + 1) + " of " + std::to_string(count);
        uint16_t nameLength = 0;
        std::string_view name;
        TrackingTarget target;
        uint32_t points = 0;
        // The || chain runs left to right, so the reads follow the file's field order and stop at
        // the first that fails. The position in the message is then where that field begins.
        if (!in.U16(nameLength) || !in.Take(nameLength, name) || !in.F32(target.size[0]) ||
            !in.F32(target.size[1]) || !in.F32(target.size[2]) || !in.U32(points)) {
            error = where + ": cut short at byte " + std::to_string(in.at());
            return false;
        }
        target.name = std::string(name);
        // The name joins `where` after this check, so unchecked bytes from the file do not reach
        // the messages.
        if (!TrackingDataset::IsTargetName(target.name)) {
            error = where + ": not a usable target name";
            return false;
        }
        where += " (" + target.name + ")";
        for (float s : target.size)
            if (!std::isfinite(s) || s <= 0) {
                error = where + ": its size is not three positive numbers";
                return false;
            }
        // A point takes 12 bytes, three floats of four. With 768 bytes left, 768 / 12 = 64 points
        // fit and 65 are refused. Testing before the resize keeps a false count from causing a
        // large allocation, and dividing avoids an overflowing product.
        if (points > TrackingDataset::kMaxPoints || in.left() / 12 < points) {
            error = where + ": " + std::to_string(points) + " points do not fit in the file";
            return false;
        }
        target.points.resize(points);
        for (auto& p : target.points) {
            // The results can be ignored because the check above showed that enough bytes remain
            // for all the points.
            for (float& c : p) in.F32(c);
            float length2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
            // The tolerance applies to the squared length, so the length itself may be off by
            // about 0.0005. (0.6, 0.8, 0) gives 1 and passes; (1.001, 0, 0) gives about 1.002 and
            // is refused. NaN and infinity fail the finite test.
            if (!std::isfinite(length2) || std::fabs(length2 - 1.0f) > 1e-3f) {
                error = where + ": a point is not on the unit sphere";
                return false;
            }
        }
        if (dataset.descriptorKind != DescriptorKind::None) {
            uint32_t descriptors = 0;
            if (!in.U32(descriptors)) {
                error = where + ": cut short at byte " + std::to_string(in.at());
                return false;
            }
            // Row i of the descriptors belongs to point i, so the two counts must be equal.
            if (descriptors != points) {
                error = where + ": " + std::to_string(descriptors) + " descriptors for " +
                        std::to_string(points) + " points";
                return false;
            }
            std::string_view block;
            // The header check made descriptorBytes at least 1, so the division is defined. For 64
            // descriptors of 32 bytes, Take then consumes 2048 bytes.
            if (in.left() / dataset.descriptorBytes < descriptors ||
                !in.Take(size_t{descriptors} * dataset.descriptorBytes, block)) {
                error = where + ": " + std::to_string(descriptors) + " descriptors do not fit in the file";
                return false;
            }
            target.descriptors.assign(block.begin(), block.end());
        }
        dataset.targets.push_back(std::move(target));
    }
    // Leftover bytes mean the counts and the contents disagree, so the file is refused even though
    // each target parsed.
    if (in.left() != 0) {
        error = label + ": " + std::to_string(in.left()) + " bytes after the last target";
        return false;
    }
    out = std::move(dataset);
    return true;
}

bool DatasetReader::Read(const std::string& xmlPath, TrackingDataset& out, std::string& error) {
    auto slurp = [&](const std::string& path, std::string& bytes) {
        if (ReadWholeFile(path, bytes, error)) return true;
        // ReadWholeFile's message gains the path here; the parsers get the path as their label and
        // add it themselves.
        error = path + ": " + error;
        return false;
    };
    std::string text;
    TrackingDataset dataset;
    if (!slurp(xmlPath, text) || !ParseXml(text, xmlPath, dataset, error)) return false;
    // The feature file is looked up relative to the XML's folder, not the working directory.
    std::string datPath = (fs::path(xmlPath).parent_path() / dataset.dataFile).string();
    std::string bytes;
    TrackingDataset features;
    if (!slurp(datPath, bytes) || !ParseFeatures(bytes, datPath, features, error)) return false;
    // This also catches mixed versions, since a version 1 file has kind None and length 0, which
    // no version 2 file can have.
    if (features.descriptorKind != dataset.descriptorKind ||
        features.descriptorBytes != dataset.descriptorBytes) {
        error = datPath + ": its descriptors (" + DescriptorText(features) + ") are not those " + xmlPath +
                " names (" + DescriptorText(dataset) + ")";
        return false;
    }
    std::vector<TrackingTarget>& targets = features.targets;
    if (targets.size() != dataset.targets.size()) {
        error = datPath + ": " + std::to_string(targets.size()) + " targets, but " + xmlPath + " names " +
                std::to_string(dataset.targets.size());
        return false;
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        const TrackingTarget& described = dataset.targets[i];
        const TrackingTarget& stored = targets[i];
        // Targets are matched by position, so the same names in another order are refused. Sizes
        // are compared exactly: the XML's decimal must parse to the very float stored, as 142.5
        // does.
        if (stored.name != described.name || stored.size != described.size ||
            stored.points.size() != described.points.size()) {
            error = datPath + ": target " + std::to_string(i + 1) + " (" + stored.name +
                    ") differs from its entry in " + xmlPath + " (" + described.name + ")";
            return false;
        }
    }
    // The stored targets replace the XML's, whose points are zeros. The file name, kind and length
    // stay as the XML gave them.
    dataset.targets = std::move(targets);
    out = std::move(dataset);
    return true;
}
