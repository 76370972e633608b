// libFuzzer target: any bytes unpacked as a tracking data package either give the three files,
// exactly as the sections say, or fail leaving no file and no staging folder behind; never a
// crash, a leak or a hang.
//
// With GLOBE_FUZZ_SEEDS=DIR set, writes a few packages into DIR and exits.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "ar/TestPackage.h"
#include "ar/UnPacker.h"

namespace fs = std::filesystem;

namespace {

std::string g_root;

void WriteSeeds(const std::string& dir) {
    std::vector<std::vector<uint8_t>> seeds = {
        SamplePackage(),
        MakePackage({TestSection{{1, 2}, 9}, TestSection{{3, 4, 5}, 0}, TestSection{{6, 7, 8, 9}, 0xFF}}),
        MakePackage({TestSection{}, TestSection{}, TestSection{}}),
    };
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(dir + "/package-" + std::to_string(i) + ".k", std::ios::binary);
        out.write(reinterpret_cast<const char*>(seeds[i].data()),
                  static_cast<std::streamsize>(seeds[i].size()));
    }
}

size_t FileSize(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? SIZE_MAX : static_cast<size_t>(size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("GLOBE_FUZZ_SEEDS")) {
        WriteSeeds(dir);
        std::exit(0);
    }
    std::string tmpl = (fs::temp_directory_path() / "unpack-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    g_root = tmpl;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_root, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path edition = fs::path(g_root) / ".M7001AR";
    std::vector<uint8_t> bytes(data, data + size);
    // Every other input meets an edition that was complete before and must survive a failure.
    const bool hadEdition = size % 2 == 1;
    if (hadEdition) {
        fs::create_directories(edition);
        for (const char* name : UnPacker::kFileNames) std::ofstream(edition / name) << "old";
    }
    std::array<UnPacker::Section, 3> sections;
    std::string why;
    bool readable = UnPacker::ReadSections(bytes.data(), bytes.size(), sections, why);
    std::string error;
    bool unpacked = UnPacker::Unpack(bytes, edition.string(), &error);
    if (unpacked != readable) __builtin_trap();

    std::error_code ec;
    size_t entries = 0;
    for (auto it = fs::directory_iterator(g_root, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        ++entries;
    if (unpacked) {
        if (entries != 1) __builtin_trap();  // the edition folder alone
        // The binary files are the sections' lengths exactly.
        if (FileSize(edition / "app.xml") != sections[1].length) __builtin_trap();
        if (FileSize(edition / "app.dat") != sections[2].length) __builtin_trap();
        if (FileSize(edition / "app.json") == SIZE_MAX) __builtin_trap();
    } else {
        if (error.empty() || entries != (hadEdition ? 1u : 0u)) __builtin_trap();
        if (hadEdition)
            for (const char* name : UnPacker::kFileNames)
                if (FileSize(edition / name) != 3) __builtin_trap();
    }
    fs::remove_all(edition, ec);
    return 0;
}
