#include "ar/ARDataDownloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <mutex>
#include <thread>

#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

namespace {

class ARDataDownloaderTest : public EngineFixture {
protected:
    // Runs a download to its end (at most 10 s).
    void Run(ARDataDownloader& downloader) {
        downloader.OnDownloading = [this](float v) {
            std::lock_guard lock(mutex);
            reports.push_back(v);
        };
        downloader.OnDownloaded = [this](std::vector<uint8_t> bytes) {
            std::lock_guard lock(mutex);
            body = std::move(bytes);
            done = true;
        };
        downloader.OnFailed = [this](const std::string& e) {
            std::lock_guard lock(mutex);
            error = e;
            done = true;
        };
        downloader.Download();
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(done);
    }

    // Outlives the engine, whose network thread may still hold a connection to it.
    LoopbackHttpServer server;
    std::mutex mutex;
    std::vector<float> reports;
    std::vector<uint8_t> body;
    std::string error;
    std::atomic<bool> done{false};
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
    ARDataDownloader downloader(server.Url("/body/300000"));
    Run(downloader);
    EXPECT_EQ(error, "");
    EXPECT_EQ(body, LoopbackHttpServer::Pattern(300000));
    EXPECT_EQ(downloader.receivedBytes, 300000);
    ASSERT_FALSE(reports.empty());
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i], reports[i - 1]);
    EXPECT_FLOAT_EQ(reports.back(), 1);
}

TEST_F(ARDataDownloaderTest, AFailureIsReportedInsteadOfBytes) {
    for (const char* path : {"/status/404", "/status/500", "/cut/10000/100"}) {
        SCOPED_TRACE(path);
        done = false;
        error.clear();
        body.clear();
        ARDataDownloader downloader(server.Url(path));
        Run(downloader);
        EXPECT_NE(error, "");
        EXPECT_TRUE(body.empty());
    }
    EXPECT_EQ(ARDataDownloader(server.Url("/")).url, server.Url("/"));
}

}  // namespace
