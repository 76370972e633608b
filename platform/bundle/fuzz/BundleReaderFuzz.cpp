// libFuzzer target: any bytes opened as a bundle archive must give a reader or an error, and
// every asset of a reader must read or fail, without a crash, a leak or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/BundleReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto reader = BundleReader::OpenMemory(std::vector<uint8_t>(data, data + size), "fuzz", error);
    if (!reader) return 0;
    for (const BundleEntry& entry : reader->entries()) {
        std::string bytes;
        reader->Read(entry, bytes, error);
        reader->Find(entry.name);
    }
    uint32_t crc = 0;
    reader->ComputeCrc(crc, error);
    return 0;
}
