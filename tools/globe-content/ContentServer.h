#pragma once
// Serves a packed content tree (ContentPacker.h) over HTTP on 127.0.0.1, the way a static web
// server would: GET and HEAD of the files under the root, single byte ranges, nothing else.
//
//   ContentServer server;
//   if (!server.Start("/srv/content", 8642)) ...      // port 0 picks a free one
//   server.BaseUrl();                                 // "http://127.0.0.1:8642/QKAR"
//   server.Stop();
//
// Range: "bytes=A-", "bytes=A-B" and "bytes=-N" answer 206 with Content-Range; a start at or past
// the end (or "bytes=-0") answers 416 with "Content-Range: bytes */SIZE". Whatever is not one such
// range, several ranges, an end before the start ("bytes=5-1"), another unit ("items=0-5") or text
// that does not parse, gets the whole file (200): HTTP lets a server ignore such a Range header.
// Only GET and HEAD are answered (405 otherwise); a request that has a body ends its connection.
// One thread polls every connection, so slow clients hold up nobody; each wait has a time-out
// (see Timeouts): a request head that is not whole in time is answered 408 and its connection
// closed; so are, without a word, an answer the client stops taking and an idle kept-alive
// connection. Stop closes every connection at once.
// Paths are refused (403) when they hold "." or ".." segments, or lead outside the root through a
// symbolic link; only regular files are served (404 otherwise).
// Each request gives one log line:  GET /QKAR/Android/common range="bytes=10-" 206 990
//
// Stand-ins for the version service, so the app's version checks have a real server to ask:
//   /vs.php, /Services/version/vs.php   the whole text of DIR/Services/version.txt, or "false"
//                                       (the installed version is the newest) without that file;
//                                       logged with the query:  GET /vs.php v="1.7.1" pn="globe" 200 5
//   /qkServices/jsp/app.jsp             a small HTML page, where the app sends the user to update
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ContentServer {
public:
    using LogSink = std::function<void(const std::string& line)>;

    // The version service's answer, relative to the served folder.
    inline static const std::string kVersionAnswerFile = "Services/version.txt";

    // How long the server waits for a client before it drops the connection.
    struct Timeouts {
        // For a request's head, from its first byte to the blank line that ends it.
        std::chrono::milliseconds read{5000};
        // For the client to take any more of an answer.
        std::chrono::milliseconds write{5000};
        // For the next request on a kept-alive connection.
        std::chrono::milliseconds idle{1000};
    };

    ContentServer();
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Called from the server's thread, one line at a time; standard output when unset.
    // Set before Start.
    void set_log(LogSink sink);
    // Set before Start.
    void set_timeouts(const Timeouts& timeouts);

    // False with error() set when the folder is missing or the port cannot be bound.
    bool Start(const std::string& dir, int port = 8642);
    // Stops listening, closes every connection and waits for the server's thread; safe to call twice.
    void Stop();

    bool running() const;
    int Port() const;
    // "http://127.0.0.1:PORT/QKAR", the base address the app is given.
    std::string BaseUrl() const;
    const std::string& error() const { return m_error; }

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
};
