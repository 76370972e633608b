/*
 * Runs GETSend against a loopback server and checks which callback runs, with what, and how often.
 * The fixture installs the network service for each test; Get then starts the task, steps frames
 * until it ends and returns what was called back. Answers come from a file in a temporary folder,
 * from fixed status routes, or from /echo, whose body a test picks through a request header.
 */
#include "content/downloads/WebRequesetHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "app/Constants.h"
#include "content/bundles/ABHashManifest.h"
#include "platform/core/Task.h"
#include "platform/net/NetService.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

using SteadyClock = std::chrono::steady_clock;

namespace {

class WebRequesetHelperTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        InstallNet(*engine);
    }

    // Both optionals stay empty when no callback ran. The count also reveals a second call, which
    // would otherwise just overwrite the first result.
    struct Outcome {
        std::optional<ABHashManifest> success;
        std::optional<std::string> error;
        int calls = 0;
    };

    // Runs one GETSend to its end and tells what it called back.
    Outcome Get(const std::string& url, WebRequesetHelper::Headers headers = {}, bool withOnError = true) {
        Outcome out;
        std::function<void(const std::string&)> onError;
        if (withOnError)
            onError = [&](const std::string& e) {
                out.error = e;
                ++out.calls;
            };
        TaskHandle task = StartTask(nullptr, WebRequesetHelper::GETSend<ABHashManifest>(
                                                 url,
                                                 [&](ABHashManifest m) {
                                                     out.success = std::move(m);
                                                     ++out.calls;
                                                 },
                                                 onError, std::move(headers)));
        auto end = SteadyClock::now() + std::chrono::seconds(10);
        // The task advances with the stepped frames while the server needs real time, so each
        // round gives both. After 10 s the loop stops and the check below reports the url.
        while (!task.IsDone() && SteadyClock::now() < end) {
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsDone()) << url;
        return out;
    }

    LoopbackHttpServer server;
    TempDir served;
};

TEST_F(WebRequesetHelperTest, JsonAnswerBecomesTheRecord) {
    Hash128 common = Hash128::Compute("common");
    {
        // The inner block closes the stream, so the whole file is written before the server is
        // asked for it.
        std::ofstream out(served.path + "/Android.json");
        out << R"({"version":3,"items":[{"name":"common","hash":")" << common.ToString()
            << R"(","size":10},{"name":"fonts"},7,{"name":"common","hash":"00000000000000000000000000000001"}]})";
    }
    server.ServeFolder(served.path);
    Outcome out = Get(server.Url("/files/Android.json"));
    ASSERT_TRUE(out.success);
    EXPECT_EQ(out.calls, 1);
    // Four entries are written and three are kept: the bare 7 is dropped, while the second
    // "common" stays in the list and is passed over only at lookup.
    ASSERT_EQ(out.success->items.size(), 3u);
    EXPECT_EQ(out.success->items[1].name, "fonts");
    EXPECT_EQ(out.success->items[1].hash, "");
    // The first item of a name counts.
    EXPECT_EQ(out.success->GetAssetBundleHash("common"), common);
    // Lookup is case-sensitive, so "Common" gives the same result as a name that is not listed.
    EXPECT_EQ(out.success->GetAssetBundleHash("Common"), Constants::HASH_NONE);
    EXPECT_EQ(out.success->GetAssetBundleHash("dinosaur-scene"), Constants::HASH_NONE);
}

TEST_F(WebRequesetHelperTest, RequestHeadersAreSent) {
    // /echo answers with the X-Test header, so the answer proves the header went out.
    Outcome out = Get(server.Url("/echo"), {{"X-Test", R"({"items":[{"name":"a","hash":"b"}]})"}});
    ASSERT_TRUE(out.success);
    ASSERT_EQ(out.success->items.size(), 1u);
    EXPECT_EQ(out.success->items[0].name, "a");
}

TEST_F(WebRequesetHelperTest, NetworkErrorsAndEmptyAnswersGoToOnError) {
    // In the last case /echo is asked without an X-Test header, so the request succeeds with an
    // empty body and Fetch supplies the error itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/status/404", "HTTP/1.1 404 Not Found"},
        {"/status/500", "HTTP/1.1 500 Internal Server Error"},
        {"/echo", "download data is empty or null"},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        Outcome out = Get(server.Url(path));
        EXPECT_FALSE(out.success);
        // An unset optional never equals a string, so this also fails when OnError did not run.
        EXPECT_EQ(out.error, error);
        EXPECT_EQ(out.calls, 1);
        // Without an error callback the failure is simply dropped.
        EXPECT_EQ(Get(server.Url(path), {}, false).calls, 0);
    }
}

TEST_F(WebRequesetHelperTest, AnswersThatAreNoJsonObjectRunNoCallback) {
    // The first two bodies fail to parse; the other three are valid JSON but not objects. Get
    // passes both callbacks here, so a count of 0 shows that OnError is not used for them either.
    for (const std::string body : {"not json", "{\"items\":[", "[1,2]", "\"text\"", "42"}) {
        SCOPED_TRACE(body);
        Outcome out = Get(server.Url("/echo"), {{"X-Test", body}});
        EXPECT_EQ(out.calls, 0);
    }
    // An object with unexpected members is still a (default) record.
    Outcome odd = Get(server.Url("/echo"), {{"X-Test", R"({"items":5,"other":[]})"}});
    ASSERT_TRUE(odd.success);
    EXPECT_TRUE(odd.success->items.empty());
}

// Fetch leaves text and error both empty for an empty url, so GETSend passes its error check and
// then stops at ParseObject, before either callback.
TEST_F(WebRequesetHelperTest, EmptyUrlSendsNothing) {
    Outcome out = Get("");
    EXPECT_EQ(out.calls, 0);
    EXPECT_EQ(engine->Service<NetService>().activeCount(), 0u);
}

}  // namespace
