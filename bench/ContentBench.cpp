// Content delivery costs, each against its baseline in the same run:
//   BM_Hash128                 XXH3-128 over 200 MB in memory (bytes/s; goal >= 5 GB/s on one core);
//   BM_OpenCachedAsset         open a cached 200 MB bundle and load one 1 MB asset,
//                              against BM_PreadBaseline: open the same file and pread the same 1 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchEngine.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleReader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/BytesAsset.h"
#include "platform/bundle/Hash128.h"

namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr int kAssets = 200;  // 200 assets of 1 MiB: a 200 MB bundle
const std::string kBundlePath =
    (std::filesystem::temp_directory_path() / "globe-bench-200mb.bundle").string();

std::string Block(size_t n, unsigned seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : s) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

void BM_Hash128(benchmark::State& state) {
    std::string data = Block(200 * kMiB, 7);
    for (auto _ : state) benchmark::DoNotOptimize(Hash128::Compute(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Hash128)->Unit(benchmark::kMillisecond);

// Writes the bundle once per process.
bool EnsureBundle() {
    static bool made = [] {
        BundleWriter writer("bench200");
        for (int i = 0; i < kAssets; ++i)
            writer.AddAsset("asset" + std::to_string(i), BundleAssetKind::Bytes,
                            Block(kMiB, static_cast<unsigned>(i)));
        std::string error;
        if (!writer.Write(kBundlePath, error)) {
            std::fprintf(stderr, "bundle: %s\n", error.c_str());
            return false;
        }
        return true;
    }();
    return made;
}

void BM_OpenCachedAsset(benchmark::State& state) {
    if (!EnsureBundle()) return state.SkipWithError("no bundle");
    auto engine = MakeBenchEngine();
    for (auto _ : state) {
        auto bundle = AssetBundle::LoadFromFile(kBundlePath);
        auto asset = bundle ? bundle->LoadAsset<BytesAsset>("asset100") : nullptr;
        if (!asset || asset->bytes.size() != kMiB) return state.SkipWithError("asset not loaded");
        benchmark::DoNotOptimize(asset->bytes.data());
        bundle->Unload(true);
    }
}
BENCHMARK(BM_OpenCachedAsset)->Unit(benchmark::kMicrosecond);

void BM_PreadBaseline(benchmark::State& state) {
    if (!EnsureBundle()) return state.SkipWithError("no bundle");
    // The same asset's bytes: assets are stored uncompressed in order, so asset100 lies 100 MiB
    // before the end of the file.
    std::string error;
    auto reader = BundleReader::OpenFile(kBundlePath, error);
    if (!reader || !reader->Find("asset100")) return state.SkipWithError("no entry");
    off_t offset = static_cast<off_t>(reader->fileSize() - static_cast<uint64_t>(kAssets - 100) * kMiB);
    std::vector<char> buffer(kMiB);
    for (auto _ : state) {
        int fd = ::open(kBundlePath.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
        ::close(fd);
        if (got != static_cast<ssize_t>(kMiB)) return state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_PreadBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
