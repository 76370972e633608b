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
//   /status/C          status C with a short text body
//   /redirect          to /body/100;  /redirect-file  to file:///etc/passwd
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
        m_server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        m_server.Get("/redirect",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/body/100"); });
        m_server.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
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

    // The headers of the last request to /echo or /range.
    std::string LastHeader(const std::string& name) {
        std::lock_guard lock(m_mutex);
        auto it = m_lastHeaders.find(name);
        return it == m_lastHeaders.end() ? std::string() : it->second;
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
};
