/*
 * Runs web requests against a loopback HTTP server owned by each test and checks what the main
 * thread sees of them: results, error texts, bytes in memory, on disk or in a script handler, and
 * the frame in which they appear. The fixture adds the network service to an engine and steps its
 * frames by hand, because a running transfer shows no progress until a frame runs. A typical test
 * sends its requests, steps frames until isDone(), then compares the outcome with the server's
 * known byte pattern. A recording handler notes the order, sizes and threads of the calls made to
 * it. The last test leaves the fixture to run an engine on the real clock.
 */
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
#include "platform/net/DownloadHandlerBuffer.h"
#include "platform/net/DownloadHandlerFile.h"
#include "platform/net/DownloadHandlerScript.h"
#include "platform/net/NetService.h"
#include "platform/runtime/Runtime.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
using Result = WebRequest::Result;

namespace {

// Gives an empty vector when the file cannot be opened, so a missing file shows up as a failed
// comparison. The braces select the iterator-range constructor, since stream iterators do not
// convert to uint8_t.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The folder must exist already, as ofstream creates none and a
// failed open goes unreported here. The stream's destructor closes the file, so its content can be
// read once this returns.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Records every call the request makes, and on which thread.
class RecordingHandler : public DownloadHandlerScript {
public:
    // refuseAfterBlocks is how many blocks are accepted before ReceiveData starts to return false:
    // 2 takes two blocks and refuses the third, 0 would refuse the first, and -1 accepts them all.
    explicit RecordingHandler(size_t bufferSize, int refuseAfterBlocks = -1)
        : DownloadHandlerScript(bufferSize), m_refuseAfter(refuseAfterBlocks) {}

    std::vector<uint8_t> bytes;
    std::vector<size_t> blockSizes;
    std::vector<std::thread::id> threads;
    int64_t contentLength = -1;
    // Stays false when no length was announced at all, so a true value proves both that the length
    // came and that it came first.
    bool lengthBeforeData = false;
    int completions = 0;
    bool dataAfterCompletion = false;
    // The number of blocks received when each ReceiveDataEnd came.
    std::vector<size_t> blocksAtEnd;
    bool endAfterCompletion = false;
    // Makes ReceiveDataEnd return false, which refuses the data after its blocks were accepted one
    // by one.
    bool refuseEnd = false;

protected:
    bool ReceiveData(const uint8_t* data, size_t size) override {
        threads.push_back(std::this_thread::get_id());
        if (completions) dataAfterCompletion = true;
        // Tested before anything is recorded, so a refused block appears in neither blockSizes nor
        // bytes. With a limit of 2 the counts 0 and 1 pass and the count 2 refuses.
        if (m_refuseAfter >= 0 && static_cast<int>(blockSizes.size()) >= m_refuseAfter) return false;
        blockSizes.push_back(size);
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
    bool ReceiveDataEnd() override {
        threads.push_back(std::this_thread::get_id());
        if (completions) endAfterCompletion = true;
        // The running total, not the blocks of this step: three blocks followed by two more give
        // the entries 3 and 5. An entry equal to the one before it would mean an end without new
        // data.
        blocksAtEnd.push_back(blockSizes.size());
        return !refuseEnd;
    }
    void ReceiveContentLengthHeader(uint64_t length) override {
        threads.push_back(std::this_thread::get_id());
        contentLength = static_cast<int64_t>(length);
        // Rewritten by each length call, so a length that came again after the first byte would
        // turn it back to false.
        lengthBeforeData = bytes.empty();
    }
    void CompleteContent() override {
        threads.push_back(std::this_thread::get_id());
        ++completions;
    }

private:
    int m_refuseAfter;
};

class NetTest : public EngineFixture {
protected:
    // The base set-up goes first, since InstallNet works on the fixture's engine. Without the
    // network service the requests of these tests would have nothing to run them.
    void SetUp() override {
        EngineFixture::SetUp();
        InstallNet(*engine);
    }

    // Steps frames (pausing a little for the network) until `done` or the real-time limit.
    bool RunUntil(const std::function<bool()>& done, double limitSeconds = 10) {
        // The limit is in real time because the server and the network thread do not follow the
        // frames stepped here.
        auto end = SteadyClock::now() + std::chrono::duration<double>(limitSeconds);
        // The condition is tested before the first step and before the deadline: one that already
        // holds costs no frame, and one met by the last step still counts as success.
        while (!done()) {
            if (SteadyClock::now() > end) return false;
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // False means the request was still running at the limit. Tests assert on it, because the
    // result, error and byte count checked afterwards are final only once the request is done.
    bool Finish(const std::shared_ptr<WebRequest>& request, double limitSeconds = 10) {
        return RunUntil([&] { return request->isDone(); }, limitSeconds);
    }

    // GoogleTest builds a new fixture for each test, so headers remembered by the server and files
    // in the folder never carry over from one test to the next.
    LoopbackHttpServer server;
    TempDir temp;
};

// Two requests are in flight together, which also shows that the headers and body of one do not
// end up in the other. The /echo address answers with the X-Test header it received, so the body
// proves what was sent.
TEST_F(NetTest, MemoryGetSendsHeadersAndKeepsBody) {
    auto echo = WebRequest::Get(server.Url("/echo"));
    echo->SetRequestHeader("X-Test", "globe-42");
    echo->SetRequestHeader("Cache-Control", "max-age=0, no-cache, no-store");
    auto body = WebRequest::Get(server.Url("/body/70000"));
    echo->SendWebRequest();
    auto op = body->SendWebRequest();
    ASSERT_TRUE(Finish(echo));
    // The body request may have ended while the first one was being waited for; Finish then
    // returns without stepping a frame.
    ASSERT_TRUE(Finish(body));

    EXPECT_EQ(echo->result(), Result::Success);
    EXPECT_EQ(echo->downloadHandler->text(), "globe-42");
    EXPECT_EQ(server.LastHeader("Cache-Control"), "max-age=0, no-cache, no-store");

    EXPECT_EQ(body->result(), Result::Success);
    EXPECT_EQ(body->error(), "");
    EXPECT_EQ(body->responseCode(), 200);
    EXPECT_EQ(body->downloadHandler->data(), LoopbackHttpServer::Pattern(70000));
    EXPECT_EQ(body->downloadedBytes(), 70000u);
    EXPECT_FLOAT_EQ(body->downloadProgress(), 1.0f);
    // Asked for in lower case, as header names are not case-sensitive in HTTP.
    EXPECT_EQ(body->GetResponseHeader("content-length"), "70000");
    EXPECT_EQ(body->GetResponseHeaders().count("Content-Type"), 1u);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->webRequest(), body);
}

// A refused header is dropped without an error and the request itself still goes out. The line
// break in the first value would otherwise end that header and start a second one, X-Injected; a
// space or an empty string is not a valid name.
TEST_F(NetTest, InvalidRequestHeadersAreRefused) {
    auto request = WebRequest::Get(server.Url("/echo"));
    request->SetRequestHeader("X-Test", "a\r\nX-Injected: 1");
    request->SetRequestHeader("Bad Name", "v");
    request->SetRequestHeader("", "v");
    EXPECT_EQ(request->GetRequestHeader("X-Test"), "");
    request->SendWebRequest();
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(server.LastHeader("X-Injected"), "");
    // The echo is empty because X-Test was never stored, so the whole value was dropped rather
    // than cut at the line break.
    EXPECT_EQ(request->downloadHandler->text(), "");
}

// The body size is odd, so it cannot be a whole number of blocks of any even size: a lost or
// repeated tail would change the result.
TEST_F(NetTest, FileHandlerWritesTheExactBytes) {
    struct Row {
        const char* name;
        bool append;
        std::string before;
    };
    const std::vector<Row> rows = {
        {"fresh file replaces old content", false, "old content"},
        {"append keeps what was there", true, "head:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The flag prints as 0 or 1, which gives each row a folder of its own.
        std::string path = temp.path + "/downloads/" + std::to_string(row.append) + "/file.bin";
        fs::create_directories(fs::path(path).parent_path());
        WriteFile(path, row.before);
        auto request = std::make_shared<WebRequest>(server.Url("/body/300001"),
                                                    std::make_shared<DownloadHandlerFile>(path, row.append));
        request->SendWebRequest();
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(request->result(), Result::Success) << request->error();
        std::vector<uint8_t> expected;
        // Appending must give the 5 old bytes followed by the body, 300006 bytes in all; replacing
        // must give exactly 300001, with none of the old text left.
        if (row.append) expected.assign(row.before.begin(), row.before.end());
        auto body = LoopbackHttpServer::Pattern(300001);
        expected.insert(expected.end(), body.begin(), body.end());
        EXPECT_EQ(ReadFile(path), expected);
        EXPECT_TRUE(request->downloadHandler->isDone());
    }
}

// Both requests run at the same time, so the one that cannot open its file must not disturb the
// one that can.
TEST_F(NetTest, FileHandlerCreatesFoldersAndReportsUnwritablePaths) {
    std::string nested = temp.path + "/a/b/c/out.bin";
    auto ok =
        std::make_shared<WebRequest>(server.Url("/body/10"), std::make_shared<DownloadHandlerFile>(nested));
    // A folder where the file should be cannot be opened as a file.
    fs::create_directories(temp.path + "/dir.bin");
    auto bad = std::make_shared<WebRequest>(server.Url("/body/10"),
                                            std::make_shared<DownloadHandlerFile>(temp.path + "/dir.bin"));
    ok->SendWebRequest();
    bad->SendWebRequest();
    ASSERT_TRUE(Finish(ok));
    ASSERT_TRUE(Finish(bad));
    EXPECT_EQ(ReadFile(nested), LoopbackHttpServer::Pattern(10));
    // The server answered normally; the failure lies in storing the data, hence
    // DataProcessingError and not ConnectionError. The path in the message tells which file was at
    // fault.
    EXPECT_EQ(bad->result(), Result::DataProcessingError);
    EXPECT_NE(bad->error().find("dir.bin"), std::string::npos) << bad->error();
    EXPECT_TRUE(fs::is_directory(temp.path + "/dir.bin"));
}

// Blocks of at most 1000 bytes mean that 123457 bytes take at least 124 of them, enough to check
// order, size and grouping by frame step.
TEST_F(NetTest, ScriptHandlerGetsOrderedBlocksOnTheMainThread) {
    auto handler = std::make_shared<RecordingHandler>(1000);
    auto request = std::make_shared<WebRequest>(server.Url("/body/123457"), handler);
    request->SendWebRequest();
    ASSERT_TRUE(Finish(request));

    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(handler->bytes, LoopbackHttpServer::Pattern(123457));
    EXPECT_EQ(handler->contentLength, 123457);
    EXPECT_TRUE(handler->lengthBeforeData);
    EXPECT_EQ(handler->completions, 1);
    EXPECT_FALSE(handler->dataAfterCompletion);
    for (size_t size : handler->blockSizes) EXPECT_LE(size, 1000u);
    // The test body is on the thread that steps the frames, so its id stands for the main thread.
    // Calls of all four kinds were recorded.
    for (auto id : handler->threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(handler->isDone());

    // One end per frame step that delivered blocks, after them; the last one after every block.
    ASSERT_FALSE(handler->blocksAtEnd.empty());
    // Fewer ends than blocks requires at least one frame step that delivered several blocks before
    // its single end.
    EXPECT_LT(handler->blocksAtEnd.size(), handler->blockSizes.size()) << "not one per block";
    for (size_t i = 1; i < handler->blocksAtEnd.size(); ++i)
        EXPECT_GT(handler->blocksAtEnd[i], handler->blocksAtEnd[i - 1]) << "an end without new blocks";
    EXPECT_EQ(handler->blocksAtEnd.back(), handler->blockSizes.size());
    EXPECT_FALSE(handler->endAfterCompletion);
}

// Each block is accepted here and only the end of the first group is refused. The 200000 bytes
// would fill 49 blocks of 4096, and that refusal must stop the request even if more data has
// already arrived.
TEST_F(NetTest, ScriptHandlerRefusingAtTheEndOfItsBlocksEndsTheRequest) {
    auto handler = std::make_shared<RecordingHandler>(4096);
    handler->refuseEnd = true;
    auto request = std::make_shared<WebRequest>(server.Url("/body/200000"), handler);
    request->SendWebRequest();
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->result(), Result::DataProcessingError);
    EXPECT_EQ(handler->blocksAtEnd.size(), 1u) << "nothing is delivered after the refusal";
    EXPECT_EQ(handler->completions, 0);
}

// The first two blocks, at most 8192 bytes, are accepted and the third is refused. The handler
// must not be told that the content is complete, although the server had nothing wrong with it.
TEST_F(NetTest, ScriptHandlerRefusingDataEndsTheRequest) {
    auto handler = std::make_shared<RecordingHandler>(4096, 2);
    auto request = std::make_shared<WebRequest>(server.Url("/body/200000"), handler);
    request->SendWebRequest();
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->result(), Result::DataProcessingError);
    EXPECT_FALSE(request->error().empty());
    EXPECT_EQ(handler->blockSizes.size(), 2u);
    EXPECT_EQ(handler->completions, 0);
}

// Resumes a download: the file holds offsets 0 to 999, the header asks for the bytes from offset
// 1000 on, and the remaining 9000 are appended. Without the append flag the first 1000 bytes would
// be lost.
TEST_F(NetTest, RangeHeaderAsksForTheRest) {
    std::string path = temp.path + "/partial.bin";
    auto whole = LoopbackHttpServer::Pattern(10000);
    WriteFile(path, std::string(whole.begin(), whole.begin() + 1000));

    auto request = std::make_shared<WebRequest>(server.Url("/range/10000"),
                                                std::make_shared<DownloadHandlerFile>(path, true));
    request->SetRequestHeader("Range", "bytes=1000-");
    request->SendWebRequest();
    ASSERT_TRUE(Finish(request));

    EXPECT_EQ(server.LastHeader("Range"), "bytes=1000-");
    // 206 is the status for partial content and counts as success like 200. downloadedBytes covers
    // this transfer alone, so it is 9000 and leaves out what the file already held.
    EXPECT_EQ(request->responseCode(), 206);
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->downloadedBytes(), 9000u);
    EXPECT_EQ(ReadFile(path), whole);
}

// A status of 400 or more is a ProtocolError, kept apart from ConnectionError because a whole
// answer did arrive. The three rows also check that the reason text follows the code.
TEST_F(NetTest, ErrorStatusesGiveCodeAndText) {
    struct Row {
        int status;
        const char* error;
    };
    for (Row row : {Row{404, "HTTP/1.1 404 Not Found"}, Row{500, "HTTP/1.1 500 Internal Server Error"},
                    Row{403, "HTTP/1.1 403 Forbidden"}}) {
        SCOPED_TRACE(row.status);
        auto handler = std::make_shared<RecordingHandler>(4096);
        auto request =
            std::make_shared<WebRequest>(server.Url("/status/" + std::to_string(row.status)), handler);
        request->SendWebRequest();
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(request->responseCode(), row.status);
        EXPECT_EQ(request->result(), Result::ProtocolError);
        EXPECT_EQ(request->error(), row.error);
        // The error body still reaches the handler, and the response did complete.
        EXPECT_EQ(std::string(handler->bytes.begin(), handler->bytes.end()),
                  "status " + std::to_string(row.status));
        EXPECT_EQ(handler->completions, 1);
    }
}

// The server closes the connection after 30000 of 100000 bytes. What remains on disk depends on
// removeFileOnAbort, which covers a failed transfer as well as a call to Abort.
TEST_F(NetTest, ConnectionClosedMidBodyFailsAndKeepsThePartialFile) {
    for (bool removeFileOnAbort : {false, true}) {
        SCOPED_TRACE(removeFileOnAbort);
        std::string path = temp.path + "/cut" + std::to_string(removeFileOnAbort) + ".bin";
        auto handler = std::make_shared<DownloadHandlerFile>(path);
        handler->removeFileOnAbort = removeFileOnAbort;
        auto request = std::make_shared<WebRequest>(server.Url("/cut/100000/30000"), handler);
        request->SendWebRequest();
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(request->result(), Result::ConnectionError);
        EXPECT_FALSE(request->error().empty());
        // The status arrived before the connection was lost, so it stays 200 on a failed request.
        // Code that judges success must look at result(), not at the status.
        EXPECT_EQ(request->responseCode(), 200);
        if (removeFileOnAbort) {
            EXPECT_FALSE(fs::exists(path));
        } else {
            // Every byte received is in the file, with nothing missing and nothing extra, so its
            // size is the right offset for a later Range request: here bytes=30000-.
            EXPECT_EQ(ReadFile(path), LoopbackHttpServer::Pattern(30000));
            EXPECT_EQ(request->downloadedBytes(), 30000u);
        }
    }
    // A streaming handler is not told the content is complete.
    auto handler = std::make_shared<RecordingHandler>(4096);
    auto request = std::make_shared<WebRequest>(server.Url("/cut/100000/30000"), handler);
    request->SendWebRequest();
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(handler->bytes, LoopbackHttpServer::Pattern(30000));
    EXPECT_EQ(handler->completions, 0);
}

// The body comes in 512-byte pieces every 100 ms, so 100000 bytes would need about 20 seconds. The
// one-second limit falls after roughly ten pieces: data keeps flowing, yet the transfer as a whole
// is too long.
TEST_F(NetTest, TimeoutEndsASlowTransfer) {
    auto request = WebRequest::Get(server.Url("/slow/100000"));
    request->timeout = 1;
    auto start = SteadyClock::now();
    request->SendWebRequest();
    // Waits longer than the 4 seconds accepted below, so a timeout that fires late is reported
    // with its measured time.
    ASSERT_TRUE(Finish(request, 8));
    double took = std::chrono::duration<double>(SteadyClock::now() - start).count();
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Request timeout");
    // The lower bound leaves a little room for timer inaccuracy, the upper one for a slow machine.
    EXPECT_GT(took, 0.9);
    EXPECT_LT(took, 4.0);
    EXPECT_GT(request->downloadedBytes(), 0u);
    EXPECT_LT(request->downloadedBytes(), 100000u);
}

TEST_F(NetTest, StallTimeoutEndsAStalledBodyButNotASteadyOne) {
    // The stalled body sends 100 bytes, then nothing for 5 s; the steady one 512 bytes every
    // 100 ms for about 1.2 s, longer than the limit as a whole but never silent for that long.
    auto stalled = WebRequest::Get(server.Url("/stall/body"));
    auto steady = WebRequest::Get(server.Url("/slow/6000"));
    for (auto& request : {stalled, steady}) {
        request->stallTimeout = 1;
        request->SendWebRequest();
    }
    // Started after both sends, so the measured time can come out slightly below the full second
    // of silence.
    auto start = SteadyClock::now();
    ASSERT_TRUE(Finish(stalled, 8));
    double took = std::chrono::duration<double>(SteadyClock::now() - start).count();
    EXPECT_EQ(stalled->result(), Result::ConnectionError);
    EXPECT_EQ(stalled->error(), "Request timeout");
    // The bytes that came before the silence stay counted and are not thrown away with the
    // failure.
    EXPECT_EQ(stalled->downloadedBytes(), 100u);
    EXPECT_GT(took, 0.9);
    EXPECT_LT(took, 4.0);

    ASSERT_TRUE(Finish(steady, 8));
    EXPECT_EQ(steady->error(), "");
    EXPECT_EQ(steady->downloadHandler->data(), LoopbackHttpServer::Pattern(6000));
}

// An abort follows the same path as any other ending: a frame step makes it visible, and the
// completion callback runs once. What differs is that the handler gets neither more data nor a
// completion call.
TEST_F(NetTest, AbortStopsTheTransferAndTheHandler) {
    auto handler = std::make_shared<RecordingHandler>(4096);
    auto request = std::make_shared<WebRequest>(server.Url("/slow/100000"), handler);
    auto op = request->SendWebRequest();
    int callbacks = 0;
    op->completed.push_back([&](AsyncOperation&) { ++callbacks; });
    // Waits for the first data so that the abort meets a transfer in full flow, not one that is
    // still connecting.
    ASSERT_TRUE(RunUntil([&] { return !handler->bytes.empty(); }));

    request->Abort();
    // The handler is fed only in frame steps and none runs between Abort and this line, so this is
    // the exact amount at the time of the abort.
    size_t received = handler->bytes.size();
    EXPECT_FALSE(request->isDone());  // seen in the next frame step, not in this frame
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_EQ(callbacks, 1);
    // Extra frames give late data a chance to reach the handler; the count must not move, and the
    // service must no longer hold the request as active.
    StepFrames(20);
    EXPECT_EQ(handler->bytes.size(), received);
    EXPECT_EQ(handler->completions, 0);
    EXPECT_EQ(engine->Service<NetService>().activeCount(), 0u);
}

// The rule on addresses holds for each redirect target too, not just for the address given by the
// caller. The second redirect points at a local file and must end with an error that names it.
TEST_F(NetTest, RedirectsAreFollowedOnlyToHttp) {
    auto followed = WebRequest::Get(server.Url("/redirect"));
    auto refused = WebRequest::Get(server.Url("/redirect-file"));
    followed->SendWebRequest();
    refused->SendWebRequest();
    ASSERT_TRUE(Finish(followed));
    ASSERT_TRUE(Finish(refused));

    EXPECT_EQ(followed->result(), Result::Success);
    // The status is that of the final answer, not of the redirect that led there.
    EXPECT_EQ(followed->responseCode(), 200);
    EXPECT_EQ(followed->downloadHandler->data(), LoopbackHttpServer::Pattern(100));

    EXPECT_EQ(refused->result(), Result::ConnectionError);
    EXPECT_NE(refused->error().find("file:///etc/passwd"), std::string::npos) << refused->error();
    EXPECT_EQ(refused->downloadedBytes(), 0u);
    EXPECT_TRUE(refused->downloadHandler->data().empty());
}

// The fourth address has no scheme and the fifth is empty; both are refused like the foreign
// schemes. No frame is stepped in this test: a refusal is complete when SendWebRequest returns,
// and the caller still gets an operation it can await.
TEST_F(NetTest, AddressesThatAreNotHttpFailAtOnce) {
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "127.0.0.1/body/1", ""}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        auto op = request->SendWebRequest();
        EXPECT_TRUE(request->isDone());
        EXPECT_TRUE(op->IsDone());
        EXPECT_EQ(request->result(), Result::ConnectionError);
        EXPECT_FALSE(request->error().empty());
        EXPECT_TRUE(request->downloadHandler->data().empty());
    }
}

TEST_F(NetTest, UnreachableServerIsAConnectionError) {
    int port;
    {
        // Takes a port that was free a moment ago; the server goes away with this block, so that
        // nothing listens there when the request connects.
        LoopbackHttpServer gone;
        port = gone.port();
    }
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/body/1");
    request->SendWebRequest();
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Cannot connect to destination host");
    // No status line was ever received, which leaves the code at 0.
    EXPECT_EQ(request->responseCode(), 0);
}

// A second send returns the operation of the first and leaves its transfer running. After Dispose
// there is no transfer to join, so the send is refused at once with an operation that is already
// done.
TEST_F(NetTest, SendingTwiceOrAfterDisposeIsRefused) {
    auto request = WebRequest::Get(server.Url("/body/10"));
    auto first = request->SendWebRequest();
    EXPECT_EQ(request->SendWebRequest(), first);
    ASSERT_TRUE(Finish(request));

    auto disposed = WebRequest::Get(server.Url("/body/10"));
    disposed->Dispose();
    auto op = disposed->SendWebRequest();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(disposed->result(), Result::ConnectionError);
    // Dispose has let go of the handler, so callers must not read the body through this pointer
    // afterwards.
    EXPECT_EQ(disposed->downloadHandler, nullptr);
}

// Watches a request from Update and LateUpdate of the same frame.
class DoneWatcher : public Component {
public:
    // Set after the component has been added, hence the null checks below.
    std::shared_ptr<WebRequest> request;
    bool sawChangeWithinFrame = false;
    // The first frame in which LateUpdate found the request done, or -1 while it has not.
    int doneFrame = -1;

    void Update() override { m_atUpdate = request && request->isDone(); }
    void LateUpdate() override {
        bool now = request && request->isDone();
        // Once set it is never cleared, so one change between Update and LateUpdate in any frame
        // is enough to fail the test.
        if (now != m_atUpdate) sawChangeWithinFrame = true;
        if (now && doneFrame < 0) doneFrame = Time::frameCount();
    }

private:
    bool m_atUpdate = false;
};

// The operation is taken by value, so the coroutine holds its own reference while suspended. The
// int is only pointed to and must outlive the task.
Task AwaitRequest(std::shared_ptr<WebRequestAsyncOperation> op, int* resumedFrame) {
    co_await op;
    *resumedFrame = Time::frameCount();
}

// Three observers watch the same request: a completion callback, a component and an awaiting task.
// The 3000 bytes take six pieces of 512, about 0.6 seconds, so the pause below leaves the network
// thread twice the time it needs.
TEST_F(NetTest, DoneOnlyChangesInTheFrameStep) {
    auto* go = GameObject::Create("watcher");
    auto* watcher = go->AddComponent<DoneWatcher>();
    auto request = WebRequest::Get(server.Url("/slow/3000"));
    watcher->request = request;
    auto op = request->SendWebRequest();
    int callbackFrame = -1, resumedFrame = -1;
    op->completed.push_back([&](AsyncOperation&) { callbackFrame = Time::frameCount(); });
    StartTask(watcher, AwaitRequest(op, &resumedFrame));

    // The transfer runs to its end while no frame runs...
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->downloadedBytes(), 0u);
    // ...and shows in the next frame, before any component sees it.
    StepFrames(1);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->downloadedBytes(), 3000u);
    // All three must report the frame just stepped: the end is neither spread over several frames
    // nor noticed one frame late.
    EXPECT_EQ(callbackFrame, Time::frameCount());
    EXPECT_EQ(watcher->doneFrame, Time::frameCount());
    EXPECT_EQ(resumedFrame, Time::frameCount());
    EXPECT_FALSE(watcher->sawChangeWithinFrame);
}

// Roughly 20 seconds of download remain when the engine goes. Shutdown has to cut the transfer
// off, not wait for it, and the request the test still holds must end up done, not running
// forever.
TEST_F(NetTest, DestroyingTheEngineAbortsRunningTransfers) {
    std::string path = temp.path + "/running.bin";
    auto handler = std::make_shared<DownloadHandlerFile>(path);
    auto request = std::make_shared<WebRequest>(server.Url("/slow/100000"), handler);
    request->SendWebRequest();
    ASSERT_TRUE(RunUntil([&] { return request->downloadedBytes() > 0; }));

    auto start = SteadyClock::now();
    engine.reset();
    EXPECT_LT(std::chrono::duration<double>(SteadyClock::now() - start).count(), 2.0);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "Request aborted");
    request->Abort();  // harmless without an engine
    // The bytes written before the shutdown are kept in the file.
    EXPECT_GT(ReadFile(path).size(), 0u);
}

TEST(NetPacing, LargeDownloadIsNotPacedByTheFrameRate) {
    // The server and the folder are declared before the engine and so are destroyed after it, when
    // no transfer can be using them any more.
    LoopbackHttpServer server;
    TempDir temp;
    RuntimeOptions options;
    options.config.dataPath = temp.path + "/data";
    options.config.resourcesPath = DefaultResourcesPath();
    auto engine = StartEngine(std::move(options));  // real clock
    InstallNet(*engine);

    // 20 MiB, or 20971520 bytes.
    constexpr size_t kSize = 20u << 20;
    auto handler = std::make_shared<RecordingHandler>(4096);
    auto request = std::make_shared<WebRequest>(server.Url("/body/" + std::to_string(kSize)), handler);
    request->SendWebRequest();
    int frames = 0;
    auto end = SteadyClock::now() + std::chrono::seconds(30);
    while (!request->isDone() && SteadyClock::now() < end) {
        // A slow frame rate, at most 20 frames a second, while the server can send at full speed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        engine->Frame();
        ++frames;
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_EQ(handler->bytes.size(), kSize);
    EXPECT_EQ(handler->bytes, LoopbackHttpServer::Pattern(kSize));
    // Polled once per frame, 4096 bytes a frame would need kSize / 4096 = 5120 frames.
    EXPECT_LT(frames, 200);
    RecordProperty("frames", frames);
    // Asserts so that the loop stops at the first oversized block; there are over 5000 to go
    // through.
    for (size_t size : handler->blockSizes) ASSERT_LE(size, 4096u);
}

}  // namespace
