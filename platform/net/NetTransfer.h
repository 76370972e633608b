#pragma once
// One HTTP GET on the network thread: the curl handle, its callbacks and what came back. A front
// (WebRequest, WebClient) hands it a sink; the sink's methods run on the network thread only.
//
// Threads: the network thread owns the curl handle and every field below except m_cancel, which
// any thread may set (NetCore::Cancel does, and wakes the thread).
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpHeaders.h"

struct TransferOptions {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    long timeoutMs = 0;      // the whole transfer; 0 = none
    long idleTimeoutMs = 0;  // the longest wait for the server (connect, answer, or between blocks); 0 = none
};

// How a transfer ended, as the network thread saw it.
struct TransferOutcome {
    CURLcode code = CURLE_OK;
    bool cancelled = false;
    bool idleTimedOut = false;
    long responseCode = 0;
    std::string statusLine;   // "HTTP/1.1 404 Not Found" of the last response
    HttpHeaders headers;      // of the last response
    std::string curlError;    // curl's own detail; may be empty
    std::string sinkError;    // set when the sink refused the data
    std::string redirectUrl;  // where a refused redirect pointed
    uint64_t received = 0;

    bool TransportOk() const { return code == CURLE_OK && !cancelled && !idleTimedOut && sinkError.empty(); }
    bool Succeeded() const { return TransportOk() && responseCode < 400; }
    // Empty on success; "HTTP/1.1 <code> <reason>" for a status >= 400; otherwise a short transport text.
    std::string ErrorText() const;
};

// "HTTP/1.1 404 Not Found": the reason phrase the server sent, or the usual one when it sent none.
std::string HttpStatusText(long code, const std::string& statusLine);
// True for http:// and https:// addresses (scheme in any case).
bool IsHttpUrl(const std::string& url);

class TransferSink {
public:
    virtual ~TransferSink() = default;
    // Before the transfer starts; false fails it with `error`.
    virtual bool Open(std::string& /*error*/) { return true; }
    // The headers of the final response (not of redirects); contentLength -1 when not announced.
    virtual void HeadersReceived(long /*code*/, const HttpHeaders& /*headers*/, int64_t /*contentLength*/) {}
    // A block of the body; false (with `error` set) stops the transfer.
    virtual bool Write(const uint8_t* data, size_t size, std::string& error) = 0;
    // Exactly once, after the transfer has left curl.
    virtual void Finish(const TransferOutcome& outcome) = 0;
};

class NetTransfer {
public:
    NetTransfer(TransferOptions options, std::unique_ptr<TransferSink> sink);
    ~NetTransfer();
    NetTransfer(const NetTransfer&) = delete;
    NetTransfer& operator=(const NetTransfer&) = delete;

    const TransferOptions& options() const { return m_options; }
    void RequestCancel() { m_cancel.store(true); }
    bool cancelRequested() const { return m_cancel.load(); }

    // Network thread: sets the handle up and adds it to `multi`. On failure the transfer has
    // already ended (the sink got its Finish) and false is returned.
    bool Begin(CURLM* multi);
    // Network thread: takes the handle out of curl and tells the sink. `multi` may be null when
    // the handle was never added.
    void End(CURLM* multi, CURLcode code);
    bool IdleExpired(std::chrono::steady_clock::time_point now);
    static NetTransfer* FromHandle(CURL* easy);

private:
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    void HeaderLine(std::string line);
    bool SetUp(std::string& error);

    TransferOptions m_options;
    std::unique_ptr<TransferSink> m_sink;
    std::atomic<bool> m_cancel{false};

    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    bool m_added = false;
    bool m_ended = false;
    bool m_idleExpired = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    std::chrono::steady_clock::time_point m_lastActivity;
    long m_statusCode = 0;
    std::string m_statusLine;
    HttpHeaders m_headers;
    std::string m_lastHeader;
    uint64_t m_received = 0;
    std::string m_sinkError;
};
