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
// the end answers 416 with "Content-Range: bytes */SIZE"; several ranges, or an end before the
// start, get the whole file (200), as a server may ignore a Range header. A header that is no
// byte range at all ("bytes=abc") is refused with a bare 416 by the HTTP library itself.
// Idle kept-alive connections close after 1 s, so Stop never waits longer than that for them.
// Paths are refused (403) when they hold "." or ".." segments, or lead outside the root through a
// symbolic link; only regular files are served (404 otherwise).
// Each request gives one log line:  GET /QKAR/Android/common range="bytes=10-" 206 990
//
// Stand-ins for the version service, so the app's version checks have a real server to ask:
//   /vs.php, /Services/version/vs.php   the whole text of DIR/Services/version.txt, or "false"
//                                       (the installed version is the newest) without that file;
//                                       logged with the query:  GET /vs.php v="1.7.1" pn="globe" 200 5
//   /qkServices/jsp/app.jsp             a small HTML page, where the app sends the user to update
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ContentServer {
public:
    using LogSink = std::function<void(const std::string& line)>;

    // The version service's answer, relative to the served folder.
    inline static const std::string kVersionAnswerFile = "Services/version.txt";

    ContentServer();
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Called from the server's worker threads, one line at a time; standard output when unset.
    // Set before Start.
    void set_log(LogSink sink);

    // False with error() set when the folder is missing or the port cannot be bound.
    bool Start(const std::string& dir, int port = 8642);
    // Stops listening and waits for the worker threads; safe to call twice.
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
