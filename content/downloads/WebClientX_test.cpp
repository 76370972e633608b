/*
 * Downloads 5000 bytes from a loopback server with the asynchronous call and checks the time-out,
 * the calling thread, the error and the body. The callback stores its results on another thread
 * and raises an atomic flag last, and the test thread polls that flag before it reads them.
 */
#include "content/downloads/WebClientX.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

namespace {

class WebClientXTest : public EngineFixture {
protected:
    // Outlives the engine, whose network thread may still hold a connection to it.
    LoopbackHttpServer server;
};

TEST_F(WebClientXTest, DownloadsWithTheShortTimeoutAndNotifiesOffTheMainThread) {
    WebClientX client;
    EXPECT_EQ(client.Timeout, 15000);

    std::atomic<bool> done{false};
    std::atomic<bool> onMainThread{true};
    std::vector<uint8_t> body;
    std::string error = "unset";
    std::thread::id main = std::this_thread::get_id();
    client.DownloadDataAsync(server.Url("/body/5000"), nullptr,
                             [&](const std::string& e, std::vector<uint8_t> bytes) {
                                 onMainThread = std::this_thread::get_id() == main;
                                 error = e;
                                 body = std::move(bytes);
                                 // Set last: once the test thread sees true, the writes to the
                                 // non-atomic error and body are visible to it as well.
                                 done = true;
                             });
    // No frame is stepped: the notification does not wait for the main thread.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Gives up after 10 s, so a lost notification fails the test instead of hanging it.
    while (!done && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(done);
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(error, "");
    EXPECT_EQ(body, LoopbackHttpServer::Pattern(5000));
}

}  // namespace
