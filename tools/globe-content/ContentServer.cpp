#include "tools/globe-content/ContentServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/AsciiCase.h"
#include "platform/core/PathInside.h"
#include "platform/core/WholeFile.h"
#include "platform/net/HttpReason.h"
#include "tools/globe-content/HttpRequest.h"

namespace fs = std::filesystem;

namespace {

// An open file shared by the content provider's calls; closed with the last of them.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

struct ByteRange {
    uint64_t first = 0;
    uint64_t last = 0;  // inclusive
};

enum class RangeAnswer { Whole, Part, Unsatisfiable };

std::optional<uint64_t> ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One byte range of a file of `size` bytes. Anything we do not answer as a part (several ranges,
// another unit, text that does not parse) gets the whole file, which a server is free to do.
RangeAnswer ResolveRange(std::string_view header, uint64_t size, ByteRange& out) {
    header = HttpRequest::Trim(header);
    if (header.empty()) return RangeAnswer::Whole;
    constexpr std::string_view kUnit = "bytes=";
    if (!StartsWithIgnoreCase(header, kUnit)) return RangeAnswer::Whole;
    std::string_view spec = HttpRequest::Trim(header.substr(kUnit.size()));
    if (spec.find(',') != std::string_view::npos) return RangeAnswer::Whole;
    size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return RangeAnswer::Whole;
    std::string_view a = HttpRequest::Trim(spec.substr(0, dash));
    std::string_view b = HttpRequest::Trim(spec.substr(dash + 1));
    if (a.empty()) {
        auto suffix = ParseNumber(b);
        if (!suffix) return RangeAnswer::Whole;
        if (*suffix == 0 || size == 0) return RangeAnswer::Unsatisfiable;
        out.first = size - std::min(*suffix, size);
        out.last = size - 1;
        return RangeAnswer::Part;
    }
    auto first = ParseNumber(a);
    if (!first) return RangeAnswer::Whole;
    std::optional<uint64_t> last;
    if (!b.empty()) {
        last = ParseNumber(b);
        if (!last || *last < *first) return RangeAnswer::Whole;
    }
    if (*first >= size) return RangeAnswer::Unsatisfiable;
    out.first = *first;
    out.last = last ? std::min(*last, size - 1) : size - 1;
    return RangeAnswer::Part;
}

const char* ContentType(const fs::path& path) {
    std::string ext = ToLowerAscii(path.extension().string());
    if (ext == ".json") return "application/json";
    if (ext == ".txt" || ext == ".xml" || ext == ".csv") return "text/plain; charset=utf-8";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

bool IsVersionPath(const std::string& path) {
    return path == "/vs.php" || path == "/Services/version/vs.php";
}

// What the app opens in the browser to offer a newer version.
constexpr const char* kDownloadPage = R"(<!DOCTYPE html>
<html lang="zh">
<head><meta charset="utf-8"><title>AR 地球仪</title></head>
<body>
<h1>AR 地球仪</h1>
<p>This stand-in server has no app package to offer.</p>
</body>
</html>
)";

// The maker's web page, which the about screen opens (behind its gate) at the version base.
constexpr const char* kMakerPage = R"(<!DOCTYPE html>
<html lang="zh">
<head><meta charset="utf-8"><title>AR 地球仪</title></head>
<body>
<h1>AR 地球仪</h1>
<p>The maker's page would be here. This is the local stand-in server of the demo content.</p>
</body>
</html>
)";

// What a request is answered with: a short text, or a part of an open file.
struct Answer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType = "text/plain";
    std::string body;
    std::shared_ptr<OpenFile> file;
    uint64_t offset = 0;
    uint64_t length = 0;

    static Answer Text(int status, std::string body, std::string contentType = "text/plain") {
        Answer answer;
        answer.status = status;
        answer.body = std::move(body);
        answer.contentType = std::move(contentType);
        return answer;
    }
};

// A request head longer than this is refused; the app's are a few hundred bytes.
constexpr size_t kMaxHead = 16 * 1024;
// A module download is many bundles in a row on one connection.
constexpr unsigned kMaxRequestsPerConnection = 1000;
// Connections past this many are closed as soon as they are accepted.
constexpr size_t kMaxConnections = 512;
// A file is handed to the kernel this much at a time, so that no client keeps the loop for long.
constexpr size_t kSendBlock = 1 << 20;

using Clock = std::chrono::steady_clock;

// One client connection: it reads a request head, writes the answer, and again while kept alive.
struct Connection {
    enum class State { Reading, Writing, Closing };

    int fd = -1;
    std::string peer;
    State state = State::Reading;
    std::string in;   // received bytes not yet taken as a request
    std::string out;  // the answer's head (and a short body) still to send
    std::shared_ptr<OpenFile> file;
    off_t fileOffset = 0;
    uint64_t fileLeft = 0;
    bool closeAfter = false;
    unsigned answered = 0;
    std::string logLine;  // written once the answer is out
    Clock::time_point deadline;
};

}  // namespace

// Everything runs on one thread that polls every connection without blocking, so a slow client
// costs a few bytes of memory instead of a worker thread, and each wait has a time-out.
class ContentServer::Impl {
public:
    std::thread thread;
    fs::path root;
    int port = 0;
    int listener = -1;
    int wake = -1;  // an eventfd that Stop writes to
    std::atomic<bool> loopRunning{false};
    Timeouts timeouts;
    LogSink log;
    std::mutex logMutex;
    std::vector<std::unique_ptr<Connection>> connections;

    void Log(const std::string& line) {
        std::lock_guard lock(logMutex);
        if (log) {
            log(line);
        } else {
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        }
    }

    void Run() {
        std::vector<pollfd> polled;
        while (true) {
            polled.clear();
            polled.push_back({wake, POLLIN, 0});
            polled.push_back(
                {listener, static_cast<short>(connections.size() < kMaxConnections ? POLLIN : 0), 0});
            Clock::time_point next = Clock::time_point::max();
            for (const auto& c : connections) {
                polled.push_back(
                    {c->fd, static_cast<short>(c->state == Connection::State::Writing ? POLLOUT : POLLIN),
                     0});
                next = std::min(next, c->deadline);
            }
            int wait = -1;
            if (next != Clock::time_point::max()) {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
                wait = static_cast<int>(std::clamp<long long>(left, 0, 60000));
            }
            if (::poll(polled.data(), polled.size(), wait) < 0 && errno != EINTR) {
                Log(std::string("poll failed: ") + std::strerror(errno));
                break;
            }
            if (polled[0].revents) break;
            const size_t count = connections.size();
            for (size_t i = 0; i < count; ++i) {
                Connection& c = *connections[i];
                if (polled[i + 2].revents) {
                    if (c.state == Connection::State::Writing)
                        Write(c);
                    else
                        Read(c);
                }
                if (c.fd >= 0 && Clock::now() >= c.deadline) Expire(c);
            }
            if (polled[1].revents & POLLIN) Accept();
            std::erase_if(connections, [](const auto& c) { return c->fd < 0; });
        }
        for (auto& c : connections) Close(*c);
        connections.clear();
        loopRunning = false;
    }

    void Accept() {
        while (true) {
            sockaddr_in addr{};
            socklen_t length = sizeof addr;
            int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&addr), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
                    Log(std::string("accept failed: ") + std::strerror(errno));
                return;
            }
            if (connections.size() >= kMaxConnections) {
                ::close(fd);
                continue;
            }
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            char ip[INET_ADDRSTRLEN] = "?";
            ::inet_ntop(AF_INET, &addr.sin_addr, ip, sizeof ip);
            c->peer = std::string(ip) + ":" + std::to_string(ntohs(addr.sin_port));
            c->deadline = Clock::now() + timeouts.idle;
            connections.push_back(std::move(c));
        }
    }

    void Read(Connection& c) {
        char buffer[16 * 1024];
        while (true) {
            ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                // Once a closing connection's answer is out, what else the client sends is dropped.
                if (c.state == Connection::State::Closing) continue;
                if (c.in.empty()) c.deadline = Clock::now() + timeouts.read;
                c.in.append(buffer, static_cast<size_t>(n));
                if (c.in.size() > kMaxHead) break;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n < 0 && errno == EINTR) continue;
            Close(c);  // the client has gone, or the connection failed
            return;
        }
        if (c.state == Connection::State::Reading) TakeRequest(c);
    }

    // Answers the request at the front of the input once its head is whole.
    void TakeRequest(Connection& c) {
        // A client may send blank lines between requests.
        while (c.in.starts_with("\r\n")) c.in.erase(0, 2);
        if (c.in.empty()) return;
        size_t end = c.in.find("\r\n\r\n");
        if (end == std::string::npos || end + 4 > kMaxHead) {
            if (c.in.size() > kMaxHead) Begin(c, nullptr, Answer::Text(431, "too large\n"), true);
            return;
        }
        HttpRequest req;
        bool parsed = HttpRequest::Parse(std::string_view(c.in).substr(0, end), req);
        c.in.erase(0, end + 4);
        if (!parsed) {
            Begin(c, nullptr, Answer::Text(400, "bad request\n"), true);
            return;
        }
        bool close = !req.KeepAlive() || req.HasBody() || c.answered + 1 >= kMaxRequestsPerConnection;
        Begin(c, &req, Route(req), close);
    }

    Answer Route(const HttpRequest& req) {
        if (req.method != "GET" && req.method != "HEAD") {
            Answer answer = Answer::Text(405, "not allowed\n");
            answer.headers.emplace_back("Allow", "GET, HEAD");
            return answer;
        }
        if (IsVersionPath(req.path)) return AnswerVersion();
        if (req.path == "/qkServices/jsp/app.jsp")
            return Answer::Text(200, kDownloadPage, "text/html; charset=utf-8");
        if (req.path == "/") return Answer::Text(200, kMakerPage, "text/html; charset=utf-8");
        return Serve(req);
    }

    // Starts sending an answer; the log line is written when it is out.
    void Begin(Connection& c, const HttpRequest* req, Answer answer, bool close) {
        const uint64_t length = answer.file ? answer.length : answer.body.size();
        std::string& out = c.out;
        out = "HTTP/1.1 " + std::to_string(answer.status) + " " + HttpReasonPhrase(answer.status) + "\r\n";
        for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
        out += "Content-Type: " + answer.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(length) + "\r\n";
        if (close)
            out += "Connection: close\r\n";
        else if (req && req->minorVersion == 0)
            out += "Connection: keep-alive\r\n";
        out += "\r\n";
        const bool head = req && req->method == "HEAD";
        if (!head) {
            if (answer.file) {
                c.file = std::move(answer.file);
                c.fileOffset = static_cast<off_t>(answer.offset);
                c.fileLeft = answer.length;
            } else {
                out += answer.body;
            }
        }
        if (req) {
            // The version service is asked by app version and package name; both go in its line.
            std::string detail = IsVersionPath(req->path)
                                     ? "v=\"" + req->Param("v") + "\" pn=\"" + req->Param("pn") + "\""
                                     : "range=\"" + req->Header("Range") + "\"";
            c.logLine = req->method + " " + req->path + " " + detail + " " + std::to_string(answer.status) +
                        " " + std::to_string(length);
        } else {
            // No request to name: the client and why it was refused.
            c.logLine = c.peer + " " + std::to_string(answer.status) + " " + HttpReasonPhrase(answer.status);
        }
        c.closeAfter = close;
        c.state = Connection::State::Writing;
        c.deadline = Clock::now() + timeouts.write;
        Write(c);
    }

    void Write(Connection& c) {
        while (!c.out.empty()) {
            ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Drop(c, "the client went away");
            c.out.erase(0, static_cast<size_t>(n));
            c.deadline = Clock::now() + timeouts.write;
        }
        while (c.fileLeft > 0) {
            ssize_t n =
                ::sendfile(c.fd, c.file->fd, &c.fileOffset, std::min<uint64_t>(c.fileLeft, kSendBlock));
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n < 0 && errno == EINTR) continue;
            // A file cut short while being sent ends the connection rather than sending zeros.
            if (n <= 0) return Drop(c, n == 0 ? "the file was cut short" : "the client went away");
            c.fileLeft -= static_cast<uint64_t>(n);
            c.deadline = Clock::now() + timeouts.write;
            // Others get their turn between blocks.
            if (c.fileLeft > 0) return;
        }
        c.file.reset();
        Log(c.logLine);
        ++c.answered;
        if (c.closeAfter) {
            // Closing at once with unread input would reset the connection, which may destroy the
            // answer before the client reads it: end our side, then drain theirs for a while.
            ::shutdown(c.fd, SHUT_WR);
            c.state = Connection::State::Closing;
            c.in.clear();
            c.deadline = Clock::now() + timeouts.idle;
            return;
        }
        c.state = Connection::State::Reading;
        c.deadline = Clock::now() + (c.in.empty() ? timeouts.idle : timeouts.read);
        TakeRequest(c);
    }

    void Expire(Connection& c) {
        switch (c.state) {
            case Connection::State::Writing:
                return Drop(c, "the answer made no progress within the write time-out");
            case Connection::State::Closing:
                return Close(c);
            case Connection::State::Reading:
                if (c.in.empty()) return Close(c);  // a kept-alive connection that stayed idle
                Begin(c, nullptr, Answer::Text(408, "request time-out\n"), true);
                if (c.fd >= 0 && c.state == Connection::State::Writing) Close(c);
                return;
        }
    }

    void Drop(Connection& c, const std::string& why) {
        Log(c.logLine + " (dropped: " + why + ")");
        Close(c);
    }

    void Close(Connection& c) {
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
        c.file.reset();
    }

    Answer Serve(const HttpRequest& req) {
        fs::path file;
        int status = Resolve(req.path, file);
        if (status != 200) return ServeError(status);
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0) ::close(fd);
            return ServeError(404);
        }
        Answer answer;
        answer.headers.emplace_back("Accept-Ranges", "bytes");
        answer.contentType = ContentType(file);
        auto open = std::make_shared<OpenFile>(fd);
        const uint64_t size = static_cast<uint64_t>(st.st_size);

        ByteRange range{0, size ? size - 1 : 0};
        switch (ResolveRange(req.Header("Range"), size, range)) {
            case RangeAnswer::Unsatisfiable:
                answer.status = 416;
                answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
                answer.contentType = "text/plain";
                return answer;
            case RangeAnswer::Part:
                answer.status = 206;
                answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                                 std::to_string(range.last) + "/" +
                                                                 std::to_string(size));
                break;
            case RangeAnswer::Whole:
                break;
        }
        answer.length = size == 0 ? 0 : range.last - range.first + 1;
        answer.offset = range.first;
        if (answer.length > 0) answer.file = std::move(open);
        return answer;
    }

    static Answer ServeError(int status) {
        Answer answer = Answer::Text(status, status == 403 ? "forbidden\n" : "not found\n");
        answer.headers.emplace_back("Accept-Ranges", "bytes");
        return answer;
    }

    // The whole text of Services/version.txt under the root, or "false" (nothing newer) without it.
    Answer AnswerVersion() const {
        std::string answer = "false", error;
        ReadWholeFile(root / kVersionAnswerFile, answer, error);
        return Answer::Text(200, std::move(answer), "text/plain; charset=utf-8");
    }

    // 200 with the file's path, or the status that refuses the request.
    int Resolve(const std::string& requestPath, fs::path& out) const {
        if (requestPath.empty() || requestPath.front() != '/') return 403;
        fs::path rel;
        size_t pos = 1;
        while (pos <= requestPath.size()) {
            size_t next = requestPath.find('/', pos);
            if (next == std::string::npos) next = requestPath.size();
            std::string segment = requestPath.substr(pos, next - pos);
            pos = next + 1;
            if (segment.empty()) continue;
            if (segment == "." || segment == ".." || segment.find('\0') != std::string::npos ||
                segment.find('\\') != std::string::npos)
                return 403;
            rel /= segment;
        }
        if (rel.empty()) return 404;
        std::error_code ec;
        fs::path full = fs::canonical(root / rel, ec);
        if (ec) return 404;
        // A symbolic link in the tree may point anywhere; only what ends up under the root is served.
        if (!IsLexicallyInside(root, full)) return 403;
        if (!fs::is_regular_file(full, ec)) return 404;
        out = full;
        return 200;
    }
};

ContentServer::ContentServer() : m_impl(std::make_unique<Impl>()) {}

ContentServer::~ContentServer() {
    Stop();
}

void ContentServer::set_log(LogSink sink) {
    std::lock_guard lock(m_impl->logMutex);
    m_impl->log = std::move(sink);
}

void ContentServer::set_timeouts(const Timeouts& timeouts) {
    m_impl->timeouts = timeouts;
}

bool ContentServer::Start(const std::string& dir, int port) {
    Stop();
    m_error.clear();
    std::error_code ec;
    fs::path root = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(root, ec)) {
        m_error = dir + ": no such folder";
        return false;
    }
    if (port < 0 || port > 65535) {
        m_error = "port " + std::to_string(port) + " is out of range";
        return false;
    }
    Impl& impl = *m_impl;
    impl.root = root;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR only: with SO_REUSEPORT a second server could share the port and take half of
    // the requests; a busy port must be an error instead.
    int yes = 1;
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        m_error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    impl.wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl.wake < 0) {
        m_error = std::string("cannot start the server: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    impl.listener = fd;
    impl.port = ntohs(addr.sin_port);
    impl.loopRunning = true;
    impl.thread = std::thread([&impl] { impl.Run(); });
    return true;
}

void ContentServer::Stop() {
    Impl& impl = *m_impl;
    if (impl.listener < 0) return;
    uint64_t one = 1;
    if (::write(impl.wake, &one, sizeof one) != sizeof one) impl.Log("cannot wake the server to stop it");
    if (impl.thread.joinable()) impl.thread.join();
    ::close(impl.listener);
    ::close(impl.wake);
    impl.listener = -1;
    impl.wake = -1;
    impl.port = 0;
}

bool ContentServer::running() const {
    return m_impl->listener >= 0 && m_impl->loopRunning;
}

int ContentServer::Port() const {
    return m_impl->port;
}

std::string ContentServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + "/QKAR";
}
