/*
 * Runs WebClient against a loopback server and checks what its callbacks report: results, errors,
 * threads and timing. Notes collects the callbacks' data under its mutex while the test thread
 * blocks in Wait. Both callbacks capture the Notes by pointer, so a test declares its Notes before
 * its WebClient: the client is then destroyed first, and its destructor waits for the last
 * callback.
 */
#include "platform/net/WebClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

using SteadyClock = std::chrono::steady_clock;

namespace {

// What the notifications of one download said, filled on the network thread.
struct Notes {
    std::mutex mutex;
    std::condition_variable cv;
    bool completed = false;
    int completions = 0;
    std::string error;
    std::vector<uint8_t> bytes;
    uint64_t lastReceived = 0;
    // Neither a length nor the -1 of an unannounced one, so an untouched value shows that no
    // progress call came.
    int64_t lastTotal = -2;
    int progressCalls = 0;
    bool progressOnCaller = false;
    std::thread::id completedOn;
    // Taken when the Notes is built, so build it on the thread that starts the download.
    std::thread::id caller = std::this_thread::get_id();

    WebClient::ProgressCallback Progress() {
        return [this](uint64_t received, int64_t total) {
            std::lock_guard lock(mutex);
            ++progressCalls;
            lastReceived = received;
            lastTotal = total;
            if (std::this_thread::get_id() == caller) progressOnCaller = true;
            cv.notify_all();
        };
    }
    WebClient::CompletedCallback Completed() {
        return [this](const std::string& e, std::vector<uint8_t> b) {
            std::lock_guard lock(mutex);
            ++completions;
            completed = true;
            error = e;
            bytes = std::move(b);
            completedOn = std::this_thread::get_id();
            cv.notify_all();
        };
    }
    // Waits in real time only: no frame runs, so nothing here is driven by the frame loop.
    bool Wait(const std::function<bool()>& what, double seconds = 10) {
        std::unique_lock lock(mutex);
        // The predicate runs with the mutex held: it may read the fields directly but must not
        // lock again. False means the time ran out.
        return cv.wait_for(lock, std::chrono::duration<double>(seconds), what);
    }
};

class WebClientTest : public EngineFixture {
protected:
    LoopbackHttpServer server;
};

TEST_F(WebClientTest, DownloadsOffTheMainThreadWithoutFrames) {
    Notes notes;
    WebClient client;
    client.DownloadDataAsync(server.Url("/body/250000"), notes.Progress(), notes.Completed());
    ASSERT_TRUE(notes.Wait([&] { return notes.completed; }));
    // Completion is the last notification, so the fields no longer change and are read without the
    // lock.
    EXPECT_EQ(notes.error, "");
    EXPECT_EQ(notes.bytes, LoopbackHttpServer::Pattern(250000));
    EXPECT_NE(notes.completedOn, std::this_thread::get_id());
    EXPECT_FALSE(notes.progressOnCaller);
    EXPECT_GT(notes.progressCalls, 0);
    EXPECT_EQ(notes.lastReceived, 250000u);
    EXPECT_EQ(notes.lastTotal, 250000);
}

TEST_F(WebClientTest, TimeoutEndsAStalledServer) {
    for (const char* path : {"/stall/head", "/stall/body"}) {
        SCOPED_TRACE(path);
        Notes notes;
        WebClient client;
        client.Timeout = 300;
        auto start = SteadyClock::now();
        client.DownloadDataAsync(server.Url(path), notes.Progress(), notes.Completed());
        ASSERT_TRUE(notes.Wait([&] { return notes.completed; }, 4));
        double took = std::chrono::duration<double>(SteadyClock::now() - start).count();
        EXPECT_EQ(notes.error, "Request timeout");
        EXPECT_TRUE(notes.bytes.empty());
        EXPECT_NE(notes.completedOn, std::this_thread::get_id());
        // The 300 ms limit must really have been waited out, with a little slack; the 2 s ceiling
        // sits below the 4 s wait, so a late end still shows its time.
        EXPECT_GT(took, 0.25);
        EXPECT_LT(took, 2.0);
    }
}

TEST_F(WebClientTest, SlowButSteadyTransferOutlivesTheTimeout) {
    // 512 bytes every 100 ms for about 1.2 s: each wait is well under the time-out.
    Notes notes;
    WebClient client;
    // 6000 bytes make 12 blocks, so the transfer lasts over twice this limit; a limit on the whole
    // transfer would end it early.
    client.Timeout = 500;
    client.DownloadDataAsync(server.Url("/slow/6000"), notes.Progress(), notes.Completed());
    ASSERT_TRUE(notes.Wait([&] { return notes.completed; }));
    EXPECT_EQ(notes.error, "");
    EXPECT_EQ(notes.bytes, LoopbackHttpServer::Pattern(6000));
}

TEST_F(WebClientTest, FailuresGiveAnErrorAndNoBytes) {
    struct Row {
        std::string url;
        std::string error;
    };
    const std::vector<Row> rows = {
        {server.Url("/status/404"), "HTTP/1.1 404 Not Found"},
        {server.Url("/redirect-file"),
         "Redirect refused (only http and https are allowed): file:///etc/passwd"},
        {"file:///etc/passwd", "Unsupported protocol (only http and https are allowed): file:///etc/passwd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        Notes notes;
        WebClient client;
        client.DownloadDataAsync(row.url, notes.Progress(), notes.Completed());
        ASSERT_TRUE(notes.Wait([&] { return notes.completed; }));
        EXPECT_EQ(notes.error, row.error);
        EXPECT_TRUE(notes.bytes.empty());
        // WebClient does not check the scheme itself, so even the file address goes through Submit
        // and fails on the network thread.
        EXPECT_NE(notes.completedOn, std::this_thread::get_id());
    }
}

TEST_F(WebClientTest, CancelEndsTheDownload) {
    Notes notes;
    WebClient client;
    client.DownloadDataAsync(server.Url("/slow/100000"), notes.Progress(), notes.Completed());
    // A block has arrived, so the cancel hits a running transfer. At 512 bytes per 100 ms, 100000
    // bytes would take near 20 s, far beyond the 3 s allowed below.
    ASSERT_TRUE(notes.Wait([&] { return notes.progressCalls > 0; }));
    EXPECT_TRUE(client.IsBusy());
    client.CancelAsync();
    ASSERT_TRUE(notes.Wait([&] { return notes.completed; }, 3));
    EXPECT_EQ(notes.error, "Request cancelled");
    // Finish takes the transfer off the list before it calls onCompleted, so this holds as soon as
    // completed is seen.
    EXPECT_FALSE(client.IsBusy());
}

TEST_F(WebClientTest, DestroyingTheClientWaitsForItsLastNotification) {
    Notes notes;
    {
        WebClient client;
        client.DownloadDataAsync(server.Url("/slow/100000"), notes.Progress(), notes.Completed());
        ASSERT_TRUE(notes.Wait([&] { return notes.progressCalls > 0; }));
    }
    // No Wait comes before these checks: the client's destructor alone must have let the cancelled
    // completion through.
    std::lock_guard lock(notes.mutex);
    EXPECT_EQ(notes.completions, 1);
    EXPECT_EQ(notes.error, "Request cancelled");
}

TEST_F(WebClientTest, DestroyingTheEngineEndsRunningDownloads) {
    Notes notes;
    WebClient client;
    client.DownloadDataAsync(server.Url("/slow/100000"), notes.Progress(), notes.Completed());
    ASSERT_TRUE(notes.Wait([&] { return notes.progressCalls > 0; }));
    // The client outlives the engine here. The download must have ended by the time reset returns,
    // which also lets the client's destructor pass without waiting.
    engine.reset();
    std::lock_guard lock(notes.mutex);
    EXPECT_EQ(notes.completions, 1);
    EXPECT_EQ(notes.error, "Request cancelled");
    EXPECT_FALSE(client.IsBusy());
}

}  // namespace
