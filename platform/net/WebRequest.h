#pragma once
// The engine's web request: a GET run on the engine's network thread.
//
//   auto request = WebRequest::Get(url);          // keeps the body in a DownloadHandlerBuffer
//   request->SetRequestHeader("Range", "bytes=1000-");
//   co_await request->SendWebRequest();
//   if (request->result() != WebRequest::Result::Success) Debug::LogError(request->error());
//
// The main thread sees the network thread's work only in the engine's input phase, where the
// request copies its state, feeds its download handler and runs the completion callbacks; so
// isDone(), responseCode(), progress and handler calls never change in the middle of a frame.
// Refusals at the call itself (an address that is not http or https, a second send) are done
// before SendWebRequest returns.
//
// error(): empty on success; "HTTP/1.1 <code> <reason>" for a status >= 400 (the server's reason,
// or the usual one); otherwise a short text such as "Request timeout", "Request aborted",
// "Cannot connect to destination host", "Connection closed before the response was complete".
// downloadProgress(): 0 until the length is known (and all along when the server never announces
// one), then received / announced length; 1 once done with success.
//
// Only http and https addresses are fetched, redirects included (at most 10); https certificates
// are checked. `timeout` is in seconds for the whole transfer, 0 for none. `stallTimeout` is the
// longest time in seconds without a byte from the server (connect and answer included) before the
// transfer fails with "Request timeout", 0 for none: a slow but steady download goes on, a stalled
// one ends and keeps what it wrote for a resume.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/DownloadHandler.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/WebRequestAsyncOperation.h"

class NetCore;
class NetTransfer;
class NetService;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    // A GET with a memory download handler.
    static std::shared_ptr<WebRequest> Get(const std::string& url);

    explicit WebRequest(std::string url = {}, std::shared_ptr<DownloadHandler> handler = nullptr);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Read when the request is sent.
    std::string url;
    int timeout = 0;
    int stallTimeout = 0;
    std::shared_ptr<DownloadHandler> downloadHandler;

    void SetRequestHeader(const std::string& name, const std::string& value);
    std::string GetRequestHeader(const std::string& name) const;

    // Starts the transfer; the request must be held by a shared_ptr (Get makes it so).
    std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
    // Stops a running transfer: the request ends in the next frame step with "Request aborted"
    // and its handler gets no more data.
    void Abort();
    // Aborts and lets go of the download handler; the request cannot be sent afterwards.
    void Dispose();

    bool isDone() const { return m_done; }
    Result result() const { return m_result; }
    const std::string& error() const { return m_error; }
    long responseCode() const { return m_responseCode; }
    std::string GetResponseHeader(const std::string& name) const;
    const HttpHeaders& GetResponseHeaders() const { return m_responseHeaders; }
    uint64_t downloadedBytes() const { return m_downloadedBytes; }
    float downloadProgress() const;

private:
    struct Channel;
    class Sink;
    friend class NetService;

    // The frame step; true once the request has ended.
    bool Step();
    // The engine is going away; the transfer has already been stopped.
    void Detach();
    void Fail(Result result, const std::string& error);
    void Complete(Result result, const std::string& error, bool runCallbacks);
    void Deliver(const std::vector<uint8_t>& bytes);

    HttpHeaders m_requestHeaders;
    bool m_sent = false;
    bool m_done = false;
    bool m_disposed = false;
    Result m_result = Result::InProgress;
    std::string m_error;
    long m_responseCode = 0;
    HttpHeaders m_responseHeaders;
    uint64_t m_downloadedBytes = 0;
    int64_t m_contentLength = -1;

    // Set once the main thread has ended the request itself (abort, refused data); applied when
    // the network thread lets go, so the outside sees it in a frame step.
    bool m_localFailure = false;
    Result m_localResult = Result::InProgress;
    std::string m_localError;

    bool m_feedHandler = false;  // the handler is fed on the main thread
    bool m_lengthDelivered = false;
    uint64_t m_headersVersion = 0;
    std::shared_ptr<DownloadHandler> m_handler;  // the one taken at send time
    std::shared_ptr<Channel> m_channel;
    std::shared_ptr<NetTransfer> m_transfer;
    std::weak_ptr<NetCore> m_core;
    // Held while running so callbacks survive a caller that keeps only the request.
    std::shared_ptr<WebRequestAsyncOperation> m_op;
};
