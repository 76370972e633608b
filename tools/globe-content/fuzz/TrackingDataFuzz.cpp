// Random bytes as a tracking data package, and its sections as a dataset's XML and feature file.
// What reads must write back the same: a decoded package encodes to the bytes it came from (up to
// its trailing bytes and any zero key), and a feature file of either version to itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/tracking/DatasetReader.h"
#include "tools/globe-content/DatasetWriter.h"
#include "tools/globe-content/TrackingPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;

    TrackingPackage::Sections sections;
    if (TrackingPackage::Decode(bytes, sections, error)) {
        size_t keyAt[] = {4, 9 + sections.json.size(), 14 + sections.json.size() + sections.xml.size()};
        bool zeroKey = false;
        for (size_t at : keyAt) zeroKey = zeroKey || bytes[at] == 0;
        int next = 0;
        TrackingPackage::KeySource same = [&] { return static_cast<uint8_t>(bytes[keyAt[next++ % 3]]); };
        std::string again;
        if (!TrackingPackage::Encode(sections, same, again, error)) std::abort();
        if (!zeroKey && again != bytes.substr(0, again.size())) std::abort();
        TrackingPackage::CheckPlacement(sections.json, "app.json", error);
    }

    TrackingDataset dataset;
    DatasetReader::ParseXml(bytes, "fuzz.xml", dataset, error);
    // Version 1 and version 2 (descriptors per point) alike.
    TrackingDataset read;
    if (DatasetReader::ParseFeatures(bytes, "fuzz.dat", read, error)) {
        if (DatasetWriter::FeatureBytes(read) != bytes) std::abort();
    }
    return 0;
}
