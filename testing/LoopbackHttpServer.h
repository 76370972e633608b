#pragma once
// A small HTTP server on 127.0.0.1 for tests that talk to the network (header only, tests alone).
// Routes:
//   /body/N            N bytes of Pattern()
//   /echo              the X-Test request header as the body
//   /range/N           N bytes of Pattern(); Range requests answered with 206 and the rest
//   /slow/N            N bytes, 512 every 100 ms
//   /stall/head        waits (up to 5 s) before answering
//   /stall/body        announces 10000 bytes, sends 100, then waits (up to 5 s)
//   /cut/N/K           announces N bytes, sends K and closes the connection
//   /drip/N/MS[/...]   announces N bytes and sends one every MS milliseconds (any path may follow,
//                      so that a service base can point here)
//   /chunked/N         N bytes of Pattern() with no announced length
//   /status/C          status C with a short text body
//   /redirect          to /body/100;  /redirect-file  to file:///etc/passwd
//   /files/PATH        PATH below the folder given to ServeFolder(); Range requests answered with
//                      206 and the rest; 404 for a missing file or a path that leaves the folder
//   /faulty/PATH       the same files, bent by SetFaults() (or SetFaultsFor() for one PATH, or
//                      Faults::only): a forced status, a connection closed after N body bytes, one
//                      held open after N bytes, a Range answered with 200, a 206 from the wrong
//                      start, a damaged byte, a body in chunks
// Version service stand-in (app version check):
//   /vs.php, /Services/version/vs.php   the body set by SetVersionAnswer() ("false" at first); each
//                      request target is recorded for VersionRequests()
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/PathInside.h"
#include "testing/TestFiles.h"

class LoopbackHttpServer {
public:
    static uint8_t PatternByte(size_t i) { return static_cast<uint8_t>((i * 131 + i / 251 + 7) & 0xff); }
    static std::vector<uint8_t> Pattern(size_t n, size_t from = 0) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = PatternByte(from + i);
        return v;
    }

    LoopbackHttpServer() {
        m_server.Get(R"(/body/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t n = std::stoul(req.matches[1]);
            res.set_content_provider(
                n, "application/octet-stream", [](size_t offset, size_t length, httplib::DataSink& sink) {
                    auto block = Pattern(std::min<size_t>(length, 64 * 1024), offset);
                    return sink.write(reinterpret_cast<const char*>(block.data()), block.size());
                });
        });
        m_server.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(req.get_header_value("X-Test"), "text/plain");
        });
        m_server.Get(R"(/range/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            // cpp-httplib cuts the Range out of the full body and answers 206 itself.
            auto body = Pattern(std::stoul(req.matches[1]));
            res.set_content(std::string(body.begin(), body.end()), "application/octet-stream");
        });
        m_server.Get(R"(/slow/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            size_t n = std::stoul(req.matches[1]);
            res.set_content_provider(
                n, "application/octet-stream", [this](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (!Pause(std::chrono::milliseconds(100))) return false;
                    auto block = Pattern(std::min<size_t>(length, 512), offset);
                    return sink.write(reinterpret_cast<const char*>(block.data()), block.size());
                });
        });
        m_server.Get("/stall/head", [this](const httplib::Request&, httplib::Response& res) {
            Pause(std::chrono::seconds(5));
            res.set_content("late", "text/plain");
        });
        m_server.Get("/stall/body", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                10000, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset > 0) return Pause(std::chrono::seconds(5)) && false;
                    auto block = Pattern(100);
                    return sink.write(reinterpret_cast<const char*>(block.data()), block.size());
                });
        });
        m_server.Get(R"(/cut/(\d+)/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t n = std::stoul(req.matches[1]);
            size_t keep = std::stoul(req.matches[2]);
            res.set_content_provider(
                n, "application/octet-stream", [keep](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (offset >= keep) return false;  // drops the connection
                    auto block = Pattern(std::min(length, keep - offset), offset);
                    return sink.write(reinterpret_cast<const char*>(block.data()), block.size());
                });
        });
        m_server.Get(R"(/drip/(\d+)/(\d+)(/.*)?)", [this](const httplib::Request& req,
                                                          httplib::Response& res) {
            size_t n = std::stoul(req.matches[1]);
            auto every = std::chrono::milliseconds(std::stoul(req.matches[2]));
            res.set_content_provider(
                n, "application/octet-stream", [this, every](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset > 0 && !Pause(every)) return false;
                    auto block = Pattern(1, offset);
                    return sink.write(reinterpret_cast<const char*>(block.data()), block.size());
                });
        });
        m_server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t n = std::stoul(req.matches[1]);
            res.set_chunked_content_provider(
                "application/octet-stream", [n](size_t offset, httplib::DataSink& sink) {
                    if (offset >= n) {
                        sink.done();
                        return true;
                    }
                    auto block = Pattern(std::min<size_t>(n - offset, 64 * 1024), offset);
                    return sink.write(reinterpret_cast<const char*>(block.data()), block.size());
                });
        });
        m_server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        m_server.Get("/redirect",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/body/100"); });
        m_server.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        m_server.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string relative = req.matches[1];
            std::string folder;
            {
                std::lock_guard lock(m_mutex);
                m_fileRequests.push_back(relative);
                folder = m_folder;
            }
            namespace fs = std::filesystem;
            fs::path path = fs::path(folder) / relative;
            std::error_code ec;
            bool inside = !folder.empty() && IsLexicallyInside(folder, path);
            if (!inside || !fs::is_regular_file(path, ec)) {
                res.status = 404;
                res.set_content("Not Found", "text/plain");
                return;
            }
            // cpp-httplib cuts the Range out of the full body and answers 206 itself.
            res.set_content(ReadFile(path), "application/octet-stream");
        });
        m_server.Get(R"(/faulty/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            std::string relative = req.matches[1];
            std::string folder;
            Faults faults;
            {
                std::lock_guard lock(m_mutex);
                ++m_faultyRequests;
                folder = m_folder;
                auto own = m_pathFaults.find(relative);
                faults = own == m_pathFaults.end() ? m_faults : own->second;
            }
            if (!faults.only.empty() && faults.only != relative) faults = {};
            // Ranges are answered here rather than by cpp-httplib, so that they can be bent; the
            // request object is the server's own, only handed over as const.
            const_cast<httplib::Request&>(req).ranges.clear();
            namespace fs = std::filesystem;
            fs::path path = fs::path(folder) / relative;
            std::error_code ec;
            bool inside = !folder.empty() && IsLexicallyInside(folder, path);
            if (faults.status != 0 || !inside || !fs::is_regular_file(path, ec)) {
                res.status = faults.status != 0 ? static_cast<int>(faults.status) : 404;
                res.set_content("status " + std::to_string(res.status), "text/plain");
                return;
            }
            auto body = std::make_shared<std::string>(ReadFile(path));
            if (faults.damageAt >= 0 && static_cast<size_t>(faults.damageAt) < body->size())
                (*body)[static_cast<size_t>(faults.damageAt)] ^= 0x5a;
            std::string range = req.get_header_value("Range");
            size_t size = body->size();
            if (!range.empty() && !faults.ignoreRange && range.rfind("bytes=", 0) == 0) {
                size_t asked = std::stoull(range.substr(6));
                size_t start = asked + static_cast<size_t>(faults.rangeShift);
                if (start >= size) {
                    res.status = 416;
                    res.set_header("Content-Range", "bytes */" + std::to_string(size));
                    return;
                }
                res.status = 206;
                res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" +
                                                    std::to_string(size - 1) + "/" + std::to_string(size));
                body = std::make_shared<std::string>(body->substr(start));
            }
            int64_t cut = faults.cutAfter;
            int64_t stall = faults.stallAfter;
            if (faults.chunked) {
                res.set_chunked_content_provider(
                    "application/octet-stream", [this, body, stall](size_t offset, httplib::DataSink& sink) {
                        if (stall >= 0 && offset >= static_cast<size_t>(stall)) {
                            Pause(std::chrono::seconds(5));
                            return false;
                        }
                        size_t limit =
                            stall < 0 ? body->size() : std::min(body->size(), static_cast<size_t>(stall));
                        if (offset >= limit) {
                            sink.done();
                            return true;
                        }
                        return sink.write(body->data() + offset, std::min(limit - offset, size_t{64 * 1024}));
                    });
                return;
            }
            res.set_content_provider(
                body->size(), "application/octet-stream",
                [this, body, cut, stall](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (stall >= 0 && offset >= static_cast<size_t>(stall)) {
                        // Holds the connection open without a byte, then drops it.
                        Pause(std::chrono::seconds(5));
                        return false;
                    }
                    size_t limit = cut < 0 ? body->size() : std::min(body->size(), static_cast<size_t>(cut));
                    if (stall >= 0) limit = std::min(limit, static_cast<size_t>(stall));
                    if (offset >= limit) return false;  // drops the connection
                    size_t n = std::min({length, limit - offset, size_t{64 * 1024}});
                    return sink.write(body->data() + offset, n);
                });
        });
        // ---- Version service stand-in ----
        for (const char* path : {"/vs.php", "/Services/version/vs.php"}) {
            m_server.Get(path, [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard lock(m_mutex);
                m_versionRequests.push_back(req.target);
                res.set_content(m_versionAnswer, "text/plain");
            });
        }
        // ---- end of the version service stand-in ----
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 500 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    ~LoopbackHttpServer() {
        m_stopping = true;
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }

    int port() const { return m_port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // The folder that /files/ serves.
    void ServeFolder(const std::string& folder) {
        std::lock_guard lock(m_mutex);
        m_folder = folder;
    }
    // The paths asked of /files/, in order, and how often one was asked.
    std::vector<std::string> FileRequests() {
        std::lock_guard lock(m_mutex);
        return m_fileRequests;
    }
    int FileRequestCount(const std::string& relative) {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count(m_fileRequests.begin(), m_fileRequests.end(), relative));
    }

    // How /faulty/ bends its answers; read at each request.
    struct Faults {
        long status = 0;           // answer this status instead of the file (0: the file)
        int64_t cutAfter = -1;     // close the connection after this many body bytes (-1: never)
        bool ignoreRange = false;  // answer a Range request with 200 and the whole file
        int64_t rangeShift = 0;    // answer a Range request from this many bytes past the asked start
        int64_t damageAt = -1;     // flip the file's byte at this offset (-1: none)
        int64_t stallAfter = -1;   // send this many body bytes, then nothing for 5 s (-1: never)
        bool chunked = false;      // send the body in chunks, without announcing its length
        std::string_view only;     // bend only this path below /faulty/ (empty: every path); the
                                   // text must outlive the faults
    };
    void SetFaults(const Faults& faults) {
        std::lock_guard lock(m_mutex);
        m_faults = faults;
    }
    // Faults of one path below the folder, in place of those of SetFaults().
    void SetFaultsFor(const std::string& relative, const Faults& faults) {
        std::lock_guard lock(m_mutex);
        m_pathFaults[relative] = faults;
    }
    void ClearFaults() {
        std::lock_guard lock(m_mutex);
        m_faults = {};
        m_pathFaults.clear();
    }
    int FaultyRequestCount() {
        std::lock_guard lock(m_mutex);
        return m_faultyRequests;
    }

    // The headers of the last request to /echo, /range or /faulty.
    std::string LastHeader(const std::string& name) {
        std::lock_guard lock(m_mutex);
        auto it = m_lastHeaders.find(name);
        return it == m_lastHeaders.end() ? std::string() : it->second;
    }

    // ---- Version service stand-in ----
    void SetVersionAnswer(const std::string& body) {
        std::lock_guard lock(m_mutex);
        m_versionAnswer = body;
    }
    // The targets ("/vs.php?v=1.7.1&pn=globe") asked of the version service, in order.
    std::vector<std::string> VersionRequests() {
        std::lock_guard lock(m_mutex);
        return m_versionRequests;
    }

private:
    void Record(const httplib::Request& req) {
        std::lock_guard lock(m_mutex);
        m_lastHeaders.clear();
        for (auto& [k, v] : req.headers) m_lastHeaders[k] = v;
    }
    // Sleeps in small steps; false once the server is stopping.
    template <class D>
    bool Pause(D total) {
        auto end = std::chrono::steady_clock::now() + total;
        while (std::chrono::steady_clock::now() < end) {
            if (m_stopping) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !m_stopping;
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::map<std::string, std::string> m_lastHeaders;
    std::string m_folder;
    std::vector<std::string> m_fileRequests;
    Faults m_faults;
    std::map<std::string, Faults> m_pathFaults;
    int m_faultyRequests = 0;
    // Version service stand-in.
    std::string m_versionAnswer = "false";
    std::vector<std::string> m_versionRequests;
};
