#include "ar/ARDataDownloader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace {

class ARDataDownloaderTest : public EngineFixture {
protected:
    // Runs a download to its end, stepping frames; false when it outlives `seconds` of real time.
    bool Run(ARDataDownloader& downloader, double seconds = 10) {
        downloader.OnDownloading = [this](float v) { reports.push_back(v); };
        downloader.OnDownloaded = [this](const std::string& path) {
            delivered = path;
            done = true;
        };
        downloader.OnFailed = [this](const std::string& e) {
            error = e;
            done = true;
        };
        done = false;
        error.clear();
        delivered.clear();
        reports.clear();
        downloader.Download();
        return RunUntil(
            [&] {
                downloader.Update();
                return done;
            },
            seconds);
    }

    std::string PackagePath() const { return dataDir + "/.M7001AR.unpack-package.k"; }

    // Outlives the engine, whose network thread may still hold a connection to it.
    LoopbackHttpServer server;
    std::vector<float> reports;
    std::string delivered;
    std::string error;
    bool done = false;
};

TEST_F(ARDataDownloaderTest, ProgressIsReceivedOverTotalOrZeroWhileTheTotalIsUnknown) {
    struct Case {
        uint64_t received;
        int64_t total;
        float expected;
    } cases[] = {{0, 100, 0}, {50, 100, 0.5f}, {100, 100, 1},
                 {10, 0, 0},  {10, -1, 0},     {3000000000ull, 6000000000ll, 0.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ARDataDownloader::Progress(c.received, c.total), c.expected)
            << c.received << "/" << c.total;
}

TEST_F(ARDataDownloaderTest, DeliversTheWholeFileWithRisingProgress) {
    ARDataDownloader downloader(server.Url("/body/300000"), PackagePath());
    ASSERT_TRUE(Run(downloader));
    EXPECT_EQ(error, "");
    EXPECT_EQ(delivered, PackagePath());
    const std::vector<uint8_t> expected = LoopbackHttpServer::Pattern(300000);
    EXPECT_EQ(ReadFile(PackagePath()), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(downloader.receivedBytes, 300000);
    ASSERT_FALSE(reports.empty());
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i], reports[i - 1]);
    EXPECT_FLOAT_EQ(reports.back(), 1);
    EXPECT_FALSE(downloader.IsBusy());
}

// A 600 MB package once took twice its size in memory; now it goes straight to the file.
TEST_F(ARDataDownloaderTest, ALargePackageGoesToTheFileNotToMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "the address sanitizer keeps freed memory in quarantine, so peak memory says nothing here";
#endif
    const size_t size = size_t{192} << 20;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    ARDataDownloader downloader(server.Url("/body/" + std::to_string(size)), PackagePath());
    ASSERT_TRUE(Run(downloader, 60));
    ASSERT_EQ(error, "");
    EXPECT_EQ(fs::file_size(PackagePath()), size);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is in KiB; a copy in memory would add at least the package's size.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak memory grew with the package";
}

// Each way a server can hold the overlay or fill the disk ends the download, and leaves no file.
TEST_F(ARDataDownloaderTest, ServersThatDripStallOrSendTooMuchAreCutOff) {
    struct Case {
        const char* what;
        std::string path;
        int timeout, stallTimeout;
        int64_t maxBytes;
        const char* error;
    } cases[] = {
        // A byte every 200 ms never stalls for a second, yet never ends either.
        {"drip", "/drip/100000/200", 2, 1, ARDataDownloader::kMaxPackageBytes, "Request timeout"},
        {"stall", "/stall/body", 0, 1, ARDataDownloader::kMaxPackageBytes, "Request timeout"},
        {"announced too large", "/body/4000000000", 0, 0, ARDataDownloader::kMaxPackageBytes,
         "The package announces 4000000000 bytes, more than 268435456"},
        {"sent too much", "/chunked/3000000", 0, 0, 1000000, "The package is larger than 1000000 bytes"},
        {"not there", "/status/404", 0, 0, ARDataDownloader::kMaxPackageBytes, "HTTP/1.1 404"},
        {"cut short", "/cut/10000/100", 0, 0, ARDataDownloader::kMaxPackageBytes, "Connection closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ARDataDownloader downloader(server.Url(c.path), PackagePath());
        downloader.timeout = c.timeout;
        downloader.stallTimeout = c.stallTimeout;
        downloader.maxBytes = c.maxBytes;
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(Run(downloader, 8));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(delivered, "");
        EXPECT_FALSE(fs::exists(PackagePath())) << "a failed download leaves no file";
        EXPECT_LE(downloader.receivedBytes, std::max<int64_t>(c.maxBytes, 10000));
    }
}

}  // namespace
