#include "tools/globe-content/ContentServer.h"

#include <httplib.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// One byte range of a file of `size` bytes. Anything we do not answer as a part (several ranges,
// another unit, text that does not parse) gets the whole file, which a server is free to do.
RangeAnswer ResolveRange(std::string_view header, uint64_t size, ByteRange& out) {
    header = Trim(header);
    if (header.empty()) return RangeAnswer::Whole;
    constexpr std::string_view kUnit = "bytes=";
    if (header.size() < kUnit.size()) return RangeAnswer::Whole;
    for (size_t i = 0; i < kUnit.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) != kUnit[i]) return RangeAnswer::Whole;
    std::string_view spec = Trim(header.substr(kUnit.size()));
    if (spec.find(',') != std::string_view::npos) return RangeAnswer::Whole;
    size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return RangeAnswer::Whole;
    std::string_view a = Trim(spec.substr(0, dash));
    std::string_view b = Trim(spec.substr(dash + 1));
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
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".json") return "application/json";
    if (ext == ".txt" || ext == ".xml" || ext == ".csv") return "text/plain; charset=utf-8";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

bool IsInside(const fs::path& root, const fs::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c)
        if (c == candidate.end() || *r != *c) return false;
    return true;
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

}  // namespace

class ContentServer::Impl {
public:
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    fs::path root;
    int port = 0;
    LogSink log;
    std::mutex logMutex;

    void Log(const std::string& line) {
        std::lock_guard lock(logMutex);
        if (log) {
            log(line);
        } else {
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        }
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        // We answer ranges ourselves: the library's own handling trusts the start of a range
        // and has no 416 for one past the end.
        const_cast<httplib::Request&>(req).ranges.clear();
        res.set_header("Accept-Ranges", "bytes");

        fs::path file;
        int status = Resolve(req.path, file);
        if (status != 200) {
            res.status = status;
            res.set_content(status == 403 ? "forbidden\n" : "not found\n", "text/plain");
            return;
        }
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0) ::close(fd);
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        auto open = std::make_shared<OpenFile>(fd);
        const uint64_t size = static_cast<uint64_t>(st.st_size);

        ByteRange range{0, size ? size - 1 : 0};
        switch (ResolveRange(req.get_header_value("Range"), size, range)) {
            case RangeAnswer::Unsatisfiable:
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                res.set_content("", "text/plain");
                return;
            case RangeAnswer::Part:
                res.status = 206;
                res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                    std::to_string(range.last) + "/" + std::to_string(size));
                break;
            case RangeAnswer::Whole:
                res.status = 200;
                break;
        }
        const uint64_t length = size == 0 ? 0 : range.last - range.first + 1;
        if (length == 0) {
            res.set_content("", ContentType(file));
            return;
        }
        const uint64_t start = range.first;
        res.set_content_provider(static_cast<size_t>(length), ContentType(file),
                                 [open, start](size_t offset, size_t want, httplib::DataSink& sink) {
                                     constexpr size_t kBlock = 1 << 20;
                                     std::vector<char> buffer(std::min(want, kBlock));
                                     ssize_t n = ::pread(open->fd, buffer.data(), buffer.size(),
                                                         static_cast<off_t>(start + offset));
                                     // A file cut short while being sent ends the connection rather than
                                     // sending zeros.
                                     if (n <= 0) return false;
                                     return sink.write(buffer.data(), static_cast<size_t>(n));
                                 });
    }

    // The whole text of Services/version.txt under the root, or "false" (nothing newer) without it.
    void AnswerVersion(const httplib::Request&, httplib::Response& res) const {
        std::string answer = "false";
        std::ifstream in(root / kVersionAnswerFile, std::ios::binary);
        if (in) answer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        res.set_content(answer, "text/plain; charset=utf-8");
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
        if (!IsInside(root, full)) return 403;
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
    impl.server = std::make_unique<httplib::Server>();
    // The library's default also sets SO_REUSEPORT, which would let a second server share the
    // port and take half of the requests; a busy port must be an error instead.
    impl.server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Stop waits for idle kept-alive connections to time out; a client's pooled connection
    // would otherwise hold it up for the library's default of 5 s.
    impl.server->set_keep_alive_timeout(1);
    // A module download is many bundles in a row; the default of 5 requests per connection is low.
    impl.server->set_keep_alive_max_count(1000);
    // The version service's pages come first: the catch-all below would answer them with 404.
    for (const char* path : {"/vs.php", "/Services/version/vs.php"}) {
        impl.server->Get(path, [&impl](const httplib::Request& req, httplib::Response& res) {
            impl.AnswerVersion(req, res);
        });
    }
    impl.server->Get("/qkServices/jsp/app.jsp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kDownloadPage, "text/html; charset=utf-8");
    });
    impl.server->Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kMakerPage, "text/html; charset=utf-8");
    });
    impl.server->Get(".*",
                     [&impl](const httplib::Request& req, httplib::Response& res) { impl.Serve(req, res); });
    impl.server->set_logger([&impl](const httplib::Request& req, const httplib::Response& res) {
        std::string length = res.get_header_value("Content-Length");
        // The version service is asked by app version and package name; both go in its line.
        std::string detail = IsVersionPath(req.path) ? "v=\"" + req.get_param_value("v") + "\" pn=\"" +
                                                           req.get_param_value("pn") + "\""
                                                     : "range=\"" + req.get_header_value("Range") + "\"";
        impl.Log(req.method + " " + req.path + " " + detail + " " + std::to_string(res.status) + " " +
                 (length.empty() ? "0" : length));
    });
    int bound = port == 0 ? impl.server->bind_to_any_port("127.0.0.1")
                          : (impl.server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        m_error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        impl.server.reset();
        return false;
    }
    impl.port = bound;
    impl.thread = std::thread([&impl] { impl.server->listen_after_bind(); });
    for (int i = 0; i < 1000 && !impl.server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void ContentServer::Stop() {
    Impl& impl = *m_impl;
    if (!impl.server) return;
    impl.server->stop();
    if (impl.thread.joinable()) impl.thread.join();
    impl.server.reset();
    impl.port = 0;
}

bool ContentServer::running() const {
    return m_impl->server && m_impl->server->is_running();
}

int ContentServer::Port() const {
    return m_impl->port;
}

std::string ContentServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + "/QKAR";
}
