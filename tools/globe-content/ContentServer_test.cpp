/*
 * Checks the content server end to end over loopback sockets, from single range replies up to the
 * engine's own downloads and the command-line tool run as a child process. Ordinary replies come
 * through Fetch, which gathers libcurl's callbacks into a Reply; cases that depend on exact bytes,
 * pacing or a stalled reader use Connect and ReadUntilClosed instead. A server that a test talks
 * to is started on port 0 and its address is read back afterwards, so the port can change with
 * each start. Log lines arrive on the server's thread, so the main fixture collects them under a
 * mutex and tests wait with LogAfter before looking at them.
 */
#include "tools/globe-content/ContentServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AndroidVersion.h"
#include "app/ServiceSettings.h"
#include "framework/ButtonController.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/Hash128.h"
#include "platform/core/AsciiCase.h"
#include "platform/net/DownloadHandlerFile.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/ContentPacker.h"
#include "tools/globe-content/TrackingPackage.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Makes bytes that differ when read from a wrong offset. The product with 131 alone would repeat
// every 256 bytes; the i / 251 term shifts each later block, so index 0 gives 7 while index 256
// gives 8.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 251 + 7) & 0xff);
    return s;
}

// What Fetch brings back. An HTTP error such as 404 still has ok true, because ok tells only
// whether the transfer itself worked; when no response came, status stays 0. A header sent twice
// keeps its last value.
struct Reply {
    bool ok = false;
    long status = 0;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};

// libcurl may deliver a body in several pieces, so each is appended. Returning a count other than
// size * count would make libcurl abort the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Reply*>(user)->body.append(data, size * count);
    return size * count;
}

// Called for each header line, with its line ending. The status line and the closing blank line
// hold no colon and are skipped. The split is at the first colon, so "Content-Length: 12\r\n" is
// stored as "content-length" with "12", and later colons stay in the value.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = ToLowerAscii(line.substr(0, colon));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of("\r\n") + 1);
        static_cast<Reply*>(user)->headers[name] = value;
    }
    return size * count;
}

// A plain libcurl GET that sends the path exactly as written ("..", "%2e" and all).
Reply Fetch(const std::string& url, const std::string& range = "", bool head = false) {
    Reply reply;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    // Keeps proxy settings in the environment from sending loopback requests elsewhere.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Bounds a hung server to ten seconds, after which ok is false instead of the test run
    // standing still.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    // Besides sending HEAD, this tells libcurl that no body follows; otherwise it would wait for
    // the bytes that Content-Length announces.
    if (head) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_slist* headers = nullptr;
    // Sent as a plain header rather than through libcurl's range option, which writes the "bytes="
    // unit itself, so that rows such as "items=0-5" reach the server unchanged.
    if (!range.empty()) headers = curl_slist_append(headers, ("Range: " + range).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    reply.ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // libcurl uses the list without copying it, so it may be freed only after the transfer is
    // done.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

// A raw TCP connection to 127.0.0.1, for clients that curl would not imitate; -1 on failure.
// A small receive buffer makes a client that does not read stall the server early.
int Connect(int port, int receiveBuffer = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Has to come before connect, because the window scale is settled in the handshake and a
    // smaller buffer set later may not hold the server back.
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Makes one blocking send and treats a short count as failure, without retrying. MSG_NOSIGNAL
// turns a connection closed by the server into a false result instead of a SIGPIPE that would end
// the test program.
bool SendAll(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// What the server sends on `fd` until it ends the connection (`closed`) or `wait` has passed.
std::string ReadUntilClosed(int fd, SteadyClock::duration wait, bool& closed) {
    std::string text;
    closed = false;
    const auto end = SteadyClock::now() + wait;
    char buffer[1 << 16];
    while (SteadyClock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
        // The cast rounds down, so in the last fraction of a millisecond the time left is 0;
        // waiting at least 1 ms keeps the loop from spinning. A time-out here only goes back to
        // the loop condition, which decides whether the wait is over.
        if (::poll(&p, 1, static_cast<int>(std::max<long>(left, 1))) <= 0) continue;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // A reset counts as closed just like an orderly end; the text received before it is kept.
        if (n <= 0) {
            closed = true;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

long Milliseconds(SteadyClock::duration d) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// Runs a server over a small tree with known contents: a 1000-byte pattern file, a 12-byte JSON
// file and an empty file. secret.txt lies beside the tree, not in it, so that a reply holding its
// text proves an escape from the root.
class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(temp.path) / "tree";
        WriteFile(root / "QKAR/Android/common", Pattern(1000));
        WriteFile(root / "QKAR/Android.json", R"({"items":[]})");
        WriteFile(root / "QKAR/Android/empty.txt", "");
        WriteFile(fs::path(temp.path) / "secret.txt", "secret");
        // Runs on the server's thread while the test thread reads the same vector, hence the lock
        // here and in LogAfter.
        server.set_log([this](const std::string& line) {
            std::lock_guard lock(mutex);
            log.push_back(line);
        });
        // Port 0 lets the system choose a free port, so test programs running side by side do not
        // collide.
        ASSERT_TRUE(server.Start(root.string(), 0)) << server.error();
    }

    // The server's thread logs into members declared after it, so it must end before they do.
    void TearDown() override { server.Stop(); }

    // Time-outs must be set while no server thread runs, as that thread reads them without a lock.
    // The new start also picks a new port, so addresses made before this call are stale.
    void Restart(const ContentServer::Timeouts& timeouts) {
        server.Stop();
        server.set_timeouts(timeouts);
        ASSERT_TRUE(server.Start(root.string(), 0)) << server.error();
    }

    // Asks for the port at each call, which keeps it right after a restart. The path needs its
    // leading slash and is not escaped.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
    }

    // The server logs a request once its answer is out; the client may be quicker.
    std::vector<std::string> LogAfter(size_t count) {
        // Tries 500 times with 2 ms between, so about a second at least. If the lines do not come,
        // what is there is returned, so callers that index the result must check its size or
        // compare it whole.
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard lock(mutex);
                if (log.size() >= count) return log;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::lock_guard lock(mutex);
        return log;
    }

    TempDir temp;
    fs::path root;
    ContentServer server;
    std::mutex mutex;
    std::vector<std::string> log;
};

TEST_F(ContentServerTest, AnswersByteRanges) {
    const std::string file = Pattern(1000);
    // The expected body is the slice of the file given by first and length; a 416 row has length 0
    // and so expects an empty body.
    struct Row {
        const char* range;
        long status;
        const char* contentRange;  // "" for none
        size_t first;
        size_t length;
    };
    // The rows follow the clamping in the server. For "bytes=-10" the start is 1000 - min(10,
    // 1000) = 990 and the end is 999. For "bytes=990-5000" the end is min(5000, 999) = 999, which
    // leaves 10 bytes. A start of 1000 is already past the last byte, 999, and gives 416.
    const Row rows[] = {
        {"", 200, "", 0, 1000},
        {"bytes=0-", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=400-", 206, "bytes 400-999/1000", 400, 600},
        {"bytes=10-19", 206, "bytes 10-19/1000", 10, 10},
        {"bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
        {"bytes=990-5000", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=-10", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=-5000", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=1000-", 416, "bytes */1000", 0, 0},
        {"bytes=123456-", 416, "bytes */1000", 0, 0},
        {"bytes=-0", 416, "bytes */1000", 0, 0},
        // What is no single satisfiable byte range is ignored, as HTTP lets a server do.
        {"bytes=0-1,5-6", 200, "", 0, 1000},
        {"bytes=5-1", 200, "", 0, 1000},
        {"items=0-5", 200, "", 0, 1000},
        {"bytes=abc", 200, "", 0, 1000},
        {"bytes=", 200, "", 0, 1000},
        {"BYTES=10-19", 206, "bytes 10-19/1000", 10, 10},
    };
    for (const Row& row : rows) {
        Reply reply = Fetch(Url("/QKAR/Android/common"), row.range);
        ASSERT_TRUE(reply.ok) << row.range;
        EXPECT_EQ(reply.status, row.status) << row.range;
        // Looking up a header that was not sent yields an empty string, so "" in a row means that
        // Content-Range must be absent.
        EXPECT_EQ(reply.headers["content-range"], row.contentRange) << row.range;
        EXPECT_EQ(reply.headers["content-length"], std::to_string(row.length)) << row.range;
        EXPECT_EQ(reply.body, file.substr(row.first, row.length)) << row.range;
        if (row.status != 416) {
            EXPECT_EQ(reply.headers["accept-ranges"], "bytes") << row.range;
        }
    }
    // Nothing to give of an empty file.
    EXPECT_EQ(Fetch(Url("/QKAR/Android/empty.txt"), "bytes=0-").status, 416);
    // Without a Range header the empty file is an ordinary 200. The "bytes=0-" above fails because
    // its start, 0, is not below the size, 0.
    Reply empty = Fetch(Url("/QKAR/Android/empty.txt"));
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.headers["content-length"], "0");
}

TEST_F(ContentServerTest, AnswersRawRequestsAndKeepsOnlyWhatHttpKeeps) {
    // With 20000 filler bytes the head passes the server's limit of 16 * 1024 = 16384 bytes, so it
    // is refused whether or not its final blank line has already arrived.
    const std::string hugeField = "X-Big: " + std::string(20000, 'a') + "\r\n";
    struct Row {
        std::string request;
        std::vector<std::string> statuses;  // the status lines, in order
        bool closes;                        // the server ends the connection after them
        std::string ending;                 // how the bytes received end
    };
    // In the first row the second request stays in the server's input until the first answer is
    // out, and is then taken without another read. Its expected ending also relies on
    // Content-Length being the last header: an HTTP/1.1 connection that is kept gets no Connection
    // line.
    const Row rows[] = {
        // Two requests sent at once are answered in turn; HEAD gives no body.
        {"GET /QKAR/Android.json HTTP/1.1\r\nHost: a\r\n\r\nHEAD /QKAR/Android/common HTTP/1.1\r\n\r\n",
         {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"},
         false,
         "Content-Length: 1000\r\n\r\n"},
        {"GET /QKAR/Android.json HTTP/1.0\r\n\r\n", {"HTTP/1.1 200 OK"}, true, R"({"items":[]})"},
        {"GET /QKAR/Android.json HTTP/1.1\r\nConnection: close\r\n\r\n",
         {"HTTP/1.1 200 OK"},
         true,
         R"({"items":[]})"},
        {"\r\nGET /vs.php?v=1+2&pn=a%62 HTTP/1.1\r\n\r\n", {"HTTP/1.1 200 OK"}, false, "false"},
        {"HELLO\r\n\r\n", {"HTTP/1.1 400 Bad Request"}, true, "bad request\n"},
        {"GET /QKAR/Android.json HTTP/2.0\r\n\r\n", {"HTTP/1.1 400 Bad Request"}, true, "bad request\n"},
        {"GET /QKAR/Android.json HTTP/1.1\r\nno colon\r\n\r\n",
         {"HTTP/1.1 400 Bad Request"},
         true,
         "bad request\n"},
        {"GET /QKAR/Android.json HTTP/1.1\r\n" + hugeField + "\r\n",
         {"HTTP/1.1 431 Request Header Fields Too Large"},
         true,
         "too large\n"},
        // A body is never read, so the connection cannot carry another request after it.
        {"POST /QKAR/Android.json HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc",
         {"HTTP/1.1 405 Method Not Allowed"},
         true,
         "not allowed\n"},
        {"GET /QKAR/Android.json HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc",
         {"HTTP/1.1 200 OK"},
         true,
         R"({"items":[]})"},
    };
    for (const Row& row : rows) {
        const std::string name = row.request.substr(0, 40);
        int fd = Connect(server.Port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(SendAll(fd, row.request)) << name;
        bool closed = false;
        // Well within the idle time-out, which would end a kept connection too.
        std::string text = ReadUntilClosed(fd, row.closes ? 2s : 300ms, closed);
        ::close(fd);
        std::vector<std::string> statuses;
        // Cuts out each status line up to its line end. Stepping at by one after a match moves the
        // search past it; this works because none of the expected bodies contain "HTTP/1.1 ".
        for (size_t at = 0; (at = text.find("HTTP/1.1 ", at)) != std::string::npos; ++at)
            statuses.push_back(text.substr(at, text.find("\r\n", at) - at));
        EXPECT_EQ(statuses, row.statuses) << name;
        EXPECT_EQ(closed, row.closes) << name;
        EXPECT_TRUE(text.ends_with(row.ending)) << name << "\n" << text.substr(0, 400);
    }
    auto lines = LogAfter(1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], R"(GET /QKAR/Android.json range="" 200 12)");
}

// More clients than the machine has cores send their request a byte a second. The others are
// answered all the same, and the slow ones are dropped once their read time-out has passed.
TEST_F(ContentServerTest, ClientsDrippingTheirRequestHoldUpNobodyAndAreDropped) {
    ContentServer::Timeouts timeouts;
    // The server sets this deadline at the first byte of a head and does not extend it for later
    // ones, so a steady drip cannot keep a connection open.
    timeouts.read = 2s;
    Restart(timeouts);
    constexpr size_t kSlow = 20;
    // The head is 54 bytes long. At one byte a second it would take most of a minute, so no slow
    // client completes a request within the five seconds of the loop.
    const std::string head = "GET /QKAR/Android/common HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<int> slow;
    for (size_t i = 0; i < kSlow; ++i) {
        int fd = Connect(server.Port());
        ASSERT_GE(fd, 0);
        slow.push_back(fd);
    }
    const auto start = SteadyClock::now();
    // The maximum duration stands for "still connected". The drip thread writes these entries and
    // the test thread reads them only after the join, so they need no lock.
    std::vector<SteadyClock::duration> closedAfter(kSlow, SteadyClock::duration::max());
    // Sends the bytes and watches for closed connections in one loop, so that a closing is noticed
    // within about 20 ms instead of at the next one-second send. It ends once every slow client is
    // closed, or after five seconds.
    std::thread drip([&] {
        auto next = start;
        for (size_t sent = 0; SteadyClock::now() < start + 5s;) {
            if (SteadyClock::now() >= next) {
                for (size_t i = 0; i < kSlow; ++i)
                    if (closedAfter[i] == SteadyClock::duration::max())
                        ::send(slow[i], &head[sent % head.size()], 1, MSG_NOSIGNAL);
                // One index serves all the clients: in each round, those still connected get the
                // same next byte of the head.
                ++sent;
                next += 1s;
            }
            std::vector<pollfd> open;
            std::vector<size_t> which;
            for (size_t i = 0; i < kSlow; ++i) {
                if (closedAfter[i] != SteadyClock::duration::max()) continue;
                open.push_back({slow[i], POLLIN, 0});
                which.push_back(i);
            }
            if (open.empty()) break;
            if (::poll(open.data(), open.size(), 20) <= 0) continue;
            for (size_t k = 0; k < open.size(); ++k) {
                if (!open[k].revents) continue;
                char buffer[512];
                // The 408 text arrives first and gives a positive count, which is ignored; the
                // time is recorded at the end of the stream that follows.
                if (::recv(open[k].fd, buffer, sizeof buffer, 0) <= 0)
                    closedAfter[which[k]] = SteadyClock::now() - start;
            }
        }
        for (int fd : slow) ::close(fd);
    });
    // By now the slow clients have sent their first byte and are well short of their two seconds,
    // so the normal request really meets them all connected.
    std::this_thread::sleep_for(300ms);
    const auto asked = SteadyClock::now();
    Reply reply = Fetch(Url("/QKAR/Android/common"));
    const auto waited = SteadyClock::now() - asked;
    drip.join();
    RecordProperty("normal_client_ms", static_cast<int>(Milliseconds(waited)));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, Pattern(1000));
    // A server that waited for even one slow client would need until the two-second time-out, so
    // one second tells the two cases apart with room for a busy machine.
    EXPECT_LT(waited, 1s) << Milliseconds(waited) << " ms";
    for (size_t i = 0; i < kSlow; ++i) {
        ASSERT_NE(closedAfter[i], SteadyClock::duration::max())
            << "slow client " << i << " is still connected";
        // The window lies around the two-second read time-out. The lower bound also rules out the
        // idle time-out, 1 s by default, which applies only until a first byte arrives.
        EXPECT_GE(closedAfter[i], 1500ms) << "slow client " << i;
        EXPECT_LE(closedAfter[i], 3500ms) << "slow client " << i;
    }
}

TEST_F(ContentServerTest, AClientThatStopsReadingIsDroppedByTheWriteTimeOut) {
    ContentServer::Timeouts timeouts;
    timeouts.write = 500ms;
    Restart(timeouts);
    // Far more than the socket buffers of both ends hold.
    const size_t size = 24u << 20;
    // Written while the server is running, which works because paths are looked up anew for each
    // request.
    WriteFile(root / "QKAR/Android/big", std::string(size, 'b'));
    int fd = Connect(server.Port(), 4096);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /QKAR/Android/big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    // Gives the server time to fill the socket buffers and get stuck on this client before another
    // one asks.
    std::this_thread::sleep_for(100ms);
    const auto asked = SteadyClock::now();
    Reply other = Fetch(Url("/QKAR/Android.json"));
    EXPECT_LT(SteadyClock::now() - asked, 1s);
    EXPECT_EQ(other.status, 200);

    // Three times the write time-out passes without a read. The server renews that deadline only
    // when it manages to send something, so the connection must have been dropped by the time
    // reading starts.
    std::this_thread::sleep_for(1500ms);
    bool closed = false;
    // Drains what was already in the buffers. The end of the stream comes after those bytes, which
    // is why closed can be true although text is not empty.
    std::string text = ReadUntilClosed(fd, 3s, closed);
    ::close(fd);
    EXPECT_TRUE(closed);
    EXPECT_EQ(text.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    // The head announced 24 * 1024 * 1024 = 25165824 body bytes; receiving fewer, even counting
    // the head, shows that the answer was cut off rather than finished.
    EXPECT_LT(text.size(), size);
}

TEST(ContentServerPackages, AnswersAnEditionsTrackingDataPackage) {
    TempDir temp;
    const fs::path src = fs::path(temp.path) / "src";
    const fs::path out = fs::path(temp.path) / "out";
    WriteFile(src / "content.json", R"({"minialVersion": "1.0.0"})");
    WriteFile(src / "Data/M7001AR/app.json", R"({"items": []})");
    WriteFile(src / "Data/M7001AR/app.xml", "<TrackingDataset/>");
    WriteFile(src / "Data/M7001AR/app.dat", Pattern(5000));
    ContentPacker packer;
    ContentPacker::Options options;
    options.source = src.string();
    options.output = out.string();
    std::string error;
    ASSERT_TRUE(packer.Pack(options, error)) << error;

    ContentServer server;
    // An empty sink keeps request lines out of the test output; with no sink set they would go to
    // standard output.
    server.set_log([](const std::string&) {});
    ASSERT_TRUE(server.Start(out.string(), 0)) << server.error();
    // The address the app makes: the data server's base ("{content base}/Data"), the code, ".k".
    Reply reply = Fetch(server.BaseUrl() + "/Data/M7001AR.k");
    server.Stop();
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 200);
    // Compares with the packed file on disk first, so that a failure in decoding below points at
    // the package and not at the transfer.
    EXPECT_EQ(reply.body, ReadFile(out / "QKAR/Data/M7001AR.k"));
    TrackingPackage::Sections back;
    ASSERT_TRUE(TrackingPackage::Decode(reply.body, back, error)) << error;
    EXPECT_EQ(back.dat, Pattern(5000));
}

TEST_F(ContentServerTest, HeadGivesTheLengthWithoutTheBody) {
    // The true asks for HEAD. The server prepares the same answer as for GET and leaves out only
    // the body, so the length is still that of the file, 12 bytes.
    Reply reply = Fetch(Url("/QKAR/Android.json"), "", true);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers["content-length"], "12");
    EXPECT_EQ(reply.headers["content-type"], "application/json");
    EXPECT_EQ(reply.body, "");
}

TEST_F(ContentServerTest, LogsOneLinePerRequestWithRangeAndStatus) {
    // Each line is awaited before the next request: a line is written after its answer, so two
    // quick requests on separate connections may log in either order.
    Fetch(Url("/QKAR/Android/common"), "bytes=100-");
    LogAfter(1);
    Fetch(Url("/QKAR/Android/common"), "bytes=5000-");
    LogAfter(2);
    Fetch(Url("/QKAR/Android/missing"));
    auto lines = LogAfter(3);
    // The last number is the length of the answer's body: 1000 - 100 = 900 for the part, 0 for the
    // refused range, and 10 for the text "not found" with its newline.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"(GET /QKAR/Android/common range="bytes=100-" 206 900)",
                         R"(GET /QKAR/Android/common range="bytes=5000-" 416 0)",
                         R"(GET /QKAR/Android/missing range="" 404 10)",
                     }));
}

TEST_F(ContentServerTest, NeverServesOutsideTheFolder) {
    // Three links for three cases: a file outside the tree, a folder outside it that is passed
    // through on the way, and a file inside it, which must still be served.
    fs::create_symlink(fs::path(temp.path) / "secret.txt", root / "QKAR/leak.txt");
    fs::create_directory_symlink(temp.path, root / "QKAR/up");
    fs::create_symlink(root / "QKAR/Android/common", root / "QKAR/alias");
    struct Row {
        const char* path;
        long status;
    };
    // Dot segments are refused before the disk is touched, while links are judged by where they
    // really lead. The escaped rows show that the checks apply to the decoded path. A NUL must be
    // refused because the file name is handed on as a C string: "common%00.txt" would otherwise
    // open "common".
    const Row rows[] = {
        {"/../secret.txt", 403},
        {"/QKAR/../../secret.txt", 403},
        {"/QKAR/%2e%2e/%2e%2e/secret.txt", 403},
        {"/QKAR/..%2f..%2fsecret.txt", 403},
        {"/QKAR/./Android.json", 403},
        {"/QKAR/leak.txt", 403},
        {"/QKAR/up/secret.txt", 403},
        {"/QKAR/Android", 404},
        {"/QKAR/", 404},
        {"/QKAR/Android/nothing", 404},
        {"/QKAR/Android/common%00.txt", 403},
    };
    for (const Row& row : rows) {
        Reply reply = Fetch(Url(row.path));
        EXPECT_EQ(reply.status, row.status) << row.path;
        // Holds for whatever status came back, since the file outside contains exactly this word.
        EXPECT_EQ(reply.body.find("secret"), std::string::npos) << row.path;
    }
    // A link that stays inside the tree is an ordinary file.
    Reply alias = Fetch(Url("/QKAR/alias"));
    EXPECT_EQ(alias.status, 200);
    EXPECT_EQ(alias.body, Pattern(1000));
}

TEST_F(ContentServerTest, StartRefusesAMissingFolderOrABusyPort) {
    ContentServer other;
    EXPECT_FALSE(other.Start((root / "nothing").string(), 0));
    EXPECT_NE(other.error().find("no such folder"), std::string::npos) << other.error();
    // The first server still holds the port. The second must fail here rather than share it, or
    // requests would be split between the two.
    EXPECT_FALSE(other.Start(root.string(), server.Port()));
    EXPECT_NE(other.error().find(std::to_string(server.Port())), std::string::npos) << other.error();
    EXPECT_FALSE(other.running());
    EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/QKAR");

    server.Stop();
    // The second call finds no listener and returns at once.
    server.Stop();
    EXPECT_FALSE(server.running());
    EXPECT_FALSE(Fetch(Url("/QKAR/Android.json")).ok) << "nothing listens after Stop";
    // A stopped server can be started again, and a new start clears the earlier error.
    ASSERT_TRUE(server.Start(root.string(), 0)) << server.error();
    EXPECT_EQ(Fetch(Url("/QKAR/Android.json")).status, 200);
}

TEST_F(ContentServerTest, StandsInForTheVersionService) {
    // Without an answer file the installed version is the newest, on both addresses.
    for (const char* path : {"/vs.php?v=1.7.1&pn=globe", "/Services/version/vs.php?v=1.7.1&pn=globe"}) {
        Reply reply = Fetch(Url(path));
        EXPECT_EQ(reply.status, 200) << path;
        EXPECT_EQ(reply.body, "false") << path;
    }
    // The file's whole text is the answer, read afresh for every request.
    const std::string newer = "2.0.0$http://127.0.0.1:9/qkServices/jsp/app.jsp\n";
    WriteFile(root / ContentServer::kVersionAnswerFile, newer);
    EXPECT_EQ(Fetch(Url("/vs.php?v=1.7.1&pn=globe")).body, newer);
    // Asked without v and pn: the answer does not depend on the query, which only goes into the
    // log.
    Reply manual = Fetch(Url("/Services/version/vs.php"));
    EXPECT_EQ(manual.body, newer);
    EXPECT_EQ(manual.headers["content-type"], "text/plain; charset=utf-8");
    // An empty file is an empty answer, not "false": the app must see what the file says.
    WriteFile(root / ContentServer::kVersionAnswerFile, "");
    Reply empty = Fetch(Url("/vs.php"));
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body, "");

    Reply page = Fetch(Url("/qkServices/jsp/app.jsp"));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers["content-type"], "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("<html"), std::string::npos) << page.body;
    Reply maker = Fetch(Url("/"));
    EXPECT_EQ(maker.status, 200);
    EXPECT_NE(maker.body.find("<html"), std::string::npos) << maker.body;
    // Only the exact pages stand in; their neighbours are looked up as files.
    EXPECT_EQ(Fetch(Url("/vs.php.bak")).status, 404);
    EXPECT_EQ(Fetch(Url("/qkServices/jsp/other.jsp")).status, 404);
}

TEST_F(ContentServerTest, LogsTheVersionQueryOfEachCheck) {
    Fetch(Url("/vs.php?v=1.7.1&pn=globe"));
    LogAfter(1);
    Fetch(Url("/Services/version/vs.php?pn=globe"));
    LogAfter(2);
    Fetch(Url("/qkServices/jsp/app.jsp?v=1"));
    auto lines = LogAfter(3);
    ASSERT_EQ(lines.size(), 3u);
    // The 5 is the length of "false". A parameter that was not sent is logged as an empty value,
    // as the next line shows.
    EXPECT_EQ(lines[0], R"(GET /vs.php v="1.7.1" pn="globe" 200 5)");
    EXPECT_EQ(lines[1], R"(GET /Services/version/vs.php v="" pn="globe" 200 5)");
    // The download page is no version address, so its line shows the range and not the query. Only
    // the start is compared, which leaves the page's length free to change.
    EXPECT_EQ(lines[2].rfind(R"(GET /qkServices/jsp/app.jsp range="" 200 )", 0), 0u) << lines[2];
}

// The app's first-launch check asks the stand-in and acts on its answer.
class ContentServerVersionTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base fixture goes first because dataDir, used below, comes from it.
        EngineFixture::SetUp();
        root = fs::path(temp.path) / "tree";
        fs::create_directories(root);
        server.set_log([](const std::string&) {});
        ASSERT_TRUE(server.Start(root.string(), 0)) << server.error();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Reload runs. The port is known only after Start, which is why the
        // configuration is written here.
        std::ofstream(dataDir + "/globe.conf") << "version-url = http://127.0.0.1:" << server.Port() << "\n";
        ServiceSettings::Current().Reload();
    }

    // The start screen's version check, run until it has its answer.
    AndroidVersion* Launch() {
        // Builds the start screen anew for each call, under a canvas that the caller destroys.
        // Returns null, with the failure already recorded, when the prefab or its component is
        // missing.
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<ButtonController>();
        std::string error;
        GameObject* go = Instantiate(Resources::Load<TemplateAsset>("Prefabs/AndroidVersion"),
                                     canvas->transform(), &error);
        EXPECT_NE(go, nullptr) << error;
        AndroidVersion* check = go ? go->GetComponent<AndroidVersion>() : nullptr;
        if (!check) return nullptr;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Frames have to be stepped by hand for the check to progress, and the short sleep leaves
        // the server's thread time to answer. After ten seconds the loop gives up and the
        // expectation below fails.
        while (check->isChecking() && std::chrono::steady_clock::now() < end) {
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(check->isChecking());
        StepFrames(2);
        return check;
    }

    TempDir temp;
    fs::path root;
    // Declared last and so destroyed first: its destructor stops the server before the members
    // above go away.
    ContentServer server;
};

TEST_F(ContentServerVersionTest, FirstLaunchCheckReadsTheAnswerFile) {
    struct Row {
        const char* answer;  // nullptr: no answer file
        bool dialog;
    };
    // The trailing newline must not matter: "false\n" still means nothing newer, and the last row
    // must give "9.9.9" and a download address without the line end.
    const Row rows[] = {{nullptr, false}, {"false\n", false}, {"9.9.9$http://127.0.0.1:9/app.apk\n", true}};
    for (const Row& row : rows) {
        std::error_code ec;
        // Removes the answer of the row before. The error code overload keeps a file that is
        // already absent from throwing.
        fs::remove(root / ContentServer::kVersionAnswerFile, ec);
        if (row.answer) WriteFile(root / ContentServer::kVersionAnswerFile, row.answer);
        // The check stores this key when it runs, whatever the answer, as the expectation below
        // shows; without the deletion later rows would not start as a first launch.
        PlayerPrefs::DeleteKey(AndroidVersion::CHECK_FIRST_KEY);
        AndroidVersion* check = Launch();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(PlayerPrefs::GetString(AndroidVersion::CHECK_FIRST_KEY), AndroidVersion::CHECK_FIRST_VALUE);
        EXPECT_EQ(check->VersionControllerObj->activeSelf(), row.dialog)
            << (row.answer ? row.answer : "none");
        if (row.dialog) {
            EXPECT_EQ(check->serverVersion(), "9.9.9");
            EXPECT_EQ(check->downloadUrl(), "http://127.0.0.1:9/app.apk");
        }
        // The parent of the check is the canvas made by Launch, so the whole screen goes before
        // the next row builds another.
        Object::Destroy(check->transform()->parent()->gameObject());
        StepFrames(1);
    }
}

// The app's side: a packed tree read through the engine's own web requests and bundle loader.
class ContentServerEngineTest : public EngineFixture {
protected:
    // True means only that the request ended, possibly with an error, so callers check the
    // response code themselves. False means ten seconds passed. Stepping frames keeps the engine
    // going while it waits.
    bool Finish(const std::shared_ptr<WebRequest>& request) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request->isDone()) {
            if (std::chrono::steady_clock::now() > end) return false;
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    TempDir temp;
};

TEST_F(ContentServerEngineTest, ServesAPackedTreeTheAppCanLoadAndResume) {
    const fs::path src = fs::path(temp.path) / "src";
    const fs::path out = fs::path(temp.path) / "out";
    WriteFile(src / "content.json",
              R"({"minialVersion": "1.0.0", "dependencies": {"countries-scene": ["common"]}})");
    // Noise, so that the bundle stays large after compression.
    std::string noise(200000, '\0');
    uint32_t seed = 7;
    // A generator with a fixed seed, so each run packs the same bytes. The product wraps at 32
    // bits, and the top byte is taken because the low bits of such a generator repeat quickly. The
    // first step gives 7 * 1664525 + 1013904223 = 1025555898, whose top byte is 61.
    for (char& c : noise) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    WriteFile(src / "common/big.bytes", noise);
    WriteFile(src / "countries-scene/Countries.json", R"({"scene": "Countries", "objects": []})");
    ContentPacker packer;
    ContentPacker::Options options;
    options.source = src.string();
    options.output = out.string();
    options.platform = "Android";
    std::string error;
    ASSERT_TRUE(packer.Pack(options, error)) << error;

    ContentServer server;
    server.set_log([](const std::string&) {});
    ASSERT_TRUE(server.Start(out.string(), 0)) << server.error();
    const std::string base = server.BaseUrl();

    auto hashList = WebRequest::Get(base + "/Android.json");
    hashList->SendWebRequest();
    ASSERT_TRUE(Finish(hashList));
    ASSERT_EQ(hashList->responseCode(), 200);
    // With exceptions turned off, broken JSON gives a value that is not an object, so the next
    // line fails the test instead of an exception ending it.
    auto doc = nlohmann::json::parse(hashList->downloadHandler->text(), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    std::map<std::string, std::string> hashes;
    for (const auto& item : doc["items"]) hashes[item["name"]] = item["hash"];

    // A download cut short is finished with a Range request appended to the same file.
    const fs::path served = out / "QKAR/Android/common";
    const std::string whole = ReadFile(served);
    const fs::path cached = dataDir + "/AssetBundles/common";
    // Leaves the first 12345 bytes, indexes 0 to 12344, as a download that was cut off. The bundle
    // must be larger than this, which the noise above ensures.
    WriteFile(cached, whole.substr(0, 12345));
    auto rest = std::make_shared<WebRequest>(base + "/Android/common",
                                             std::make_shared<DownloadHandlerFile>(cached.string(), true));
    // The first missing byte has the same index as the size already on disk, and the handler above
    // is told to append. An answer of 200 would put the whole file behind the partial one, so the
    // 206 is checked as well as the content.
    rest->SetRequestHeader("Range", "bytes=12345-");
    rest->SendWebRequest();
    ASSERT_TRUE(Finish(rest));
    EXPECT_EQ(rest->error(), "");
    EXPECT_EQ(rest->responseCode(), 206);
    EXPECT_EQ(rest->GetResponseHeader("Content-Range"),
              "bytes 12345-" + std::to_string(whole.size() - 1) + "/" + std::to_string(whole.size()));
    EXPECT_EQ(ReadFile(cached), whole);
    Hash128 hash;
    ASSERT_TRUE(Hash128::ComputeFile(cached.string(), hash, error)) << error;
    // The hash of the resumed file must match the published list, so the two parts joined without
    // a gap or an overlap.
    EXPECT_EQ(hashes["common"], hash.ToString());

    // The platform manifest bundle opens and names the dependencies.
    const fs::path manifestFile = dataDir + "/AssetBundles/Android";
    // No append flag here: this file is fetched whole.
    auto fetch = std::make_shared<WebRequest>(base + "/Android/Android",
                                              std::make_shared<DownloadHandlerFile>(manifestFile.string()));
    fetch->SendWebRequest();
    ASSERT_TRUE(Finish(fetch));
    ASSERT_EQ(fetch->responseCode(), 200);
    auto bundle = AssetBundle::LoadFromFile(manifestFile.string(), 0, &error);
    ASSERT_TRUE(bundle) << error;
    auto manifest =
        std::dynamic_pointer_cast<AssetBundleManifest>(bundle->LoadAsset(AssetBundleManifest::kAssetName));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllDependencies("countries-scene"), (std::vector<std::string>{"common"}));
    // The list and the manifest both carry the bundle's hash and have to agree.
    EXPECT_EQ(manifest->GetAssetBundleHash("common").ToString(), hashes["common"]);
    bundle->Unload(true);

    auto missing = WebRequest::Get(base + "/Android/nothing");
    missing->SendWebRequest();
    ASSERT_TRUE(Finish(missing));
    EXPECT_EQ(missing->responseCode(), 404);
}

// The command-line tool itself, built beside the test program.
std::string ToolPath() {
    // Goes by the running program's own location, so the working directory does not matter. A tool
    // that is not there is handled by the tests, which skip.
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "tools/globe-content/globe-content").string();
}

// Whoever spawns a child has to close out and collect the pid with Wait. The -1 values remain when
// no pipe could be made.
struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output
};

// Starts args[0] as a path, without a search, with its standard output on a pipe. Standard error
// is left as it is. A program that cannot be run shows up as exit code 127.
Child Spawn(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // These pointers lead into args, which stays alive in the child until execv replaces the
        // process. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent gives up its write end first; while that stayed open, ReadAll would not see the
    // end of the output even after the child had exited.
    return {pid, pipeFds[0]};
}

// Reads byte by byte so that nothing beyond the newline is taken from the pipe and a later ReadAll
// gets the rest. The newline is dropped, and the end of output also ends the line.
std::string ReadLine(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
}

// Returns once no process holds the write end any more, which normally means that the child has
// exited.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Uses the shell's convention for a death by signal: SIGTERM, 15, gives 143. A result of 0
    // therefore proves that the tool handled the signal and ended by itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(GlobeContentTool, ServesUntilSigtermAndSaysWhere) {
    const std::string tool = ToolPath();
    if (!fs::exists(tool)) GTEST_SKIP() << "build the globe-content target first: " << tool;
    TempDir temp;
    WriteFile(fs::path(temp.path) / "QKAR/Android.json", "{}");

    for (int signal : {SIGTERM, SIGINT}) {
        Child child = Spawn({tool, "serve", temp.path, "--port", "0"});
        ASSERT_GT(child.pid, 0);
        // Blocks until the tool has said where it serves, so the request below cannot come too
        // early. With port 0 this line is also the only source of the address.
        std::string first = ReadLine(child.out);
        size_t at = first.find("http://127.0.0.1:");
        ASSERT_NE(at, std::string::npos) << first;
        // Takes everything to the end of the line, so the address must be the last thing on it.
        std::string base = first.substr(at);
        EXPECT_EQ(base.substr(base.size() - 5), "/QKAR") << first;
        // The file holds two bytes, so the range from 1 gives one byte, the final 1 in the log
        // line expected below.
        EXPECT_EQ(Fetch(base + "/Android.json", "bytes=1-").status, 206);
        ::kill(child.pid, signal);
        EXPECT_EQ(Wait(child.pid), 0);
        // Read after the exit: the few lines fit in the pipe's buffer, so the child was not held
        // up by the missing reader.
        std::string rest = ReadAll(child.out);
        ::close(child.out);
        EXPECT_NE(rest.find(R"(GET /QKAR/Android.json range="bytes=1-" 206 1)"), std::string::npos) << rest;
        EXPECT_NE(rest.find(signal == SIGTERM ? "stopping (SIGTERM)" : "stopping (SIGINT)"),
                  std::string::npos)
            << rest;
    }
}

TEST(GlobeContentTool, HelpAndUsageErrors) {
    const std::string tool = ToolPath();
    if (!fs::exists(tool)) GTEST_SKIP() << "build the globe-content target first: " << tool;
    struct Row {
        std::vector<std::string> args;
        int exit;
        const char* output;  // on standard output
    };
    // Three kinds of result: 0 for help, 2 for a wrong command line, which includes a port above
    // 65535, and 1 for a correct command whose work fails.
    const Row rows[] = {
        {{"--help"}, 0, "globe-content pack SRC OUT [--platform NAME]"},
        {{}, 2, ""},
        {{"pack", "only-one"}, 2, ""},
        {{"serve", "dir", "--port", "70000"}, 2, ""},
        {{"frobnicate"}, 2, ""},
        {{"pack", "/nonexistent-globe-src", "/tmp/x"}, 1, ""},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args{tool};
        args.insert(args.end(), row.args.begin(), row.args.end());
        Child child = Spawn(args);
        std::string text = ReadAll(child.out);
        ::close(child.out);
        EXPECT_EQ(Wait(child.pid), row.exit) << (row.args.empty() ? "" : row.args[0]);
        // An empty expected text is found in any output, so for those rows only the exit code
        // counts.
        EXPECT_NE(text.find(row.output), std::string::npos) << text;
    }
}

}  // namespace
