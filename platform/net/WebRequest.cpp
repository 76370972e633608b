/*
 * Carries one GET request from the main thread to the network thread and back. SendWebRequest
 * builds a Channel, a Sink and a NetTransfer; the Sink fills the Channel, and Step copies out what
 * is new, feeds the download handler and, once the transfer has finished, calls Complete. Body
 * bytes go either to the handler's Writer on the network thread or through the Channel to the
 * handler in Step. Once a request is sent, Abort and a refusing handler go through Fail, which
 * records the cause and cancels; the request ends when Step sees the transfer finished.
 */
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <mutex>

#include "platform/core/Debug.h"
#include "platform/net/DownloadHandlerBuffer.h"
#include "platform/net/NetService.h"

// What the network thread leaves for the main thread; the only state the two share, behind one
// mutex per request.
struct WebRequest::Channel {
    std::mutex mutex;
    long responseCode = 0;
    HttpHeaders headers;
    uint64_t headersVersion = 0;
    int64_t contentLength = -1;
    uint64_t received = 0;
    std::vector<uint8_t> pending;  // blocks for a handler fed on the main thread
    bool finished = false;
    TransferOutcome outcome;
};

// Network-thread side of a request.
class WebRequest::Sink : public TransferSink {
public:
    Sink(std::shared_ptr<Channel> channel, std::unique_ptr<DownloadHandler::Writer> writer)
        : m_channel(std::move(channel)), m_writer(std::move(writer)) {}

    bool Open(std::string& error) override { return !m_writer || m_writer->Open(error); }

    void HeadersReceived(long code, const HttpHeaders& headers, int64_t contentLength) override {
        std::lock_guard lock(m_channel->mutex);
        m_channel->responseCode = code;
        m_channel->headers = headers;
        m_channel->contentLength = contentLength;
        ++m_channel->headersVersion;
    }

    bool Write(const uint8_t* data, size_t size, std::string& error) override {
        // Called outside the lock, so a slow writer does not hold up Step. A refused block is not
        // counted in received.
        if (m_writer && !m_writer->Write(data, size, error)) return false;
        std::lock_guard lock(m_channel->mutex);
        if (!m_writer) m_channel->pending.insert(m_channel->pending.end(), data, data + size);
        m_channel->received += size;
        return true;
    }

    void Finish(const TransferOutcome& outcome) override {
        // Closed and destroyed before finished is set, so the writer is done by the time Step
        // completes the request. A status of 400 or more closes it with false.
        if (m_writer) m_writer->Close(outcome.Succeeded());
        m_writer.reset();
        std::lock_guard lock(m_channel->mutex);
        if (outcome.responseCode) m_channel->responseCode = outcome.responseCode;
        m_channel->headers = outcome.headers;
        ++m_channel->headersVersion;
        m_channel->outcome = outcome;
        m_channel->finished = true;
    }

private:
    std::shared_ptr<Channel> m_channel;
    std::unique_ptr<DownloadHandler::Writer> m_writer;
};

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    return std::make_shared<WebRequest>(url, std::make_shared<DownloadHandlerBuffer>());
}

WebRequest::WebRequest(std::string url, std::shared_ptr<DownloadHandler> handler)
    : url(std::move(url)), downloadHandler(std::move(handler)) {}

WebRequest::~WebRequest() {
    // Cancelled but not waited for: the Sink has its own share of the Channel and does not refer
    // to the request.
    if (m_transfer && !m_done)
        if (auto core = m_core.lock()) core->Cancel(m_transfer);
}

static bool ValidHeaderName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c <= 32 || c >= 127 || c == ':' || c == '(' || c == ')' || c == '"' || c == ',' || c == ';')
            return false;
    return true;
}

static bool ValidHeaderValue(const std::string& value) {
    // The length 3 keeps the NUL in the search set; without it the set would end before the NUL. A
    // line break in a value would start a new header line.
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (m_sent) {
        Debug::LogError("[WebRequest] headers cannot change once the request is sent: " + url);
        return;
    }
    if (!ValidHeaderName(name) || !ValidHeaderValue(value)) {
        Debug::LogError("[WebRequest] invalid request header \"" + name + "\" for " + url);
        return;
    }
    m_requestHeaders[name] = value;
}

std::string WebRequest::GetRequestHeader(const std::string& name) const {
    auto it = m_requestHeaders.find(name);
    return it == m_requestHeaders.end() ? std::string() : it->second;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto it = m_responseHeaders.find(name);
    return it == m_responseHeaders.end() ? std::string() : it->second;
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
    std::shared_ptr<WebRequest> self = weak_from_this().lock();
    // While the request runs, a second call gets the same op back. After the end Complete has
    // taken m_op, so the call falls to the next check.
    if (m_sent && m_op) {
        Debug::LogError("[WebRequest] already sent: " + url);
        return m_op;
    }
    auto op = std::make_shared<WebRequestAsyncOperation>(self);
    if (!self || m_sent || m_done || m_disposed) {
        Debug::LogError(self ? "[WebRequest] cannot send again after it ended or was disposed: " + url
                             : "[WebRequest] a request must be held by a shared_ptr to be sent: " + url);
        op->error = m_error;
        op->progress = 1;
        op->isDone = true;
        return op;
    }
    m_sent = true;
    m_op = op;
    if (!IsHttpUrl(url)) {
        Debug::LogError("[WebRequest] only http and https addresses are fetched: " + url);
        Complete(Result::ConnectionError, "Unsupported protocol (only http and https are allowed): " + url,
                 true);
        return op;
    }
    if (!Engine::HasCurrent()) {
        Complete(Result::ConnectionError, "No engine is running", true);
        return op;
    }
    NetService& service = Engine::Current().Service<NetService>();
    m_core = service.Core();
    // The handler is fixed here: replacing downloadHandler or calling Dispose later does not take
    // it from the running transfer.
    m_handler = downloadHandler;
    std::unique_ptr<DownloadHandler::Writer> writer = m_handler ? m_handler->CreateWriter() : nullptr;
    m_feedHandler = m_handler && !writer;
    m_channel = std::make_shared<Channel>();

    TransferOptions options;
    options.url = url;
    for (auto& [name, value] : m_requestHeaders) options.headers.emplace_back(name, value);
    // Seconds to milliseconds: 30 becomes 30000. Zero and negative mean no limit.
    options.timeoutMs = timeout > 0 ? timeout * 1000L : 0;
    options.idleTimeoutMs = stallTimeout > 0 ? stallTimeout * 1000L : 0;
    m_transfer = std::make_shared<NetTransfer>(std::move(options),
                                               std::make_unique<Sink>(m_channel, std::move(writer)));
    service.Track(self);
    service.Core()->Submit(m_transfer);
    return op;
}

void WebRequest::Abort() {
    if (m_done) return;
    if (!m_sent) {
        // Nothing runs yet: the request simply ends.
        Complete(Result::ConnectionError, "Request aborted", false);
        return;
    }
    Fail(Result::ConnectionError, "Request aborted");
}

void WebRequest::Dispose() {
    if (m_disposed) return;
    Abort();
    m_disposed = true;
    downloadHandler.reset();
}

float WebRequest::downloadProgress() const {
    if (m_done && m_result == Result::Success) return 1;
    if (!m_done && m_feedHandler && m_handler) return m_handler->GetProgress();
    // An unknown or zero length gives 0; 250 of 1000 bytes give 0.25. A failed request keeps the
    // share it reached, though Complete sets the op's progress to 1.
    if (m_contentLength <= 0) return 0;
    return std::min(1.0f, static_cast<float>(m_downloadedBytes) / static_cast<float>(m_contentLength));
}

void WebRequest::Fail(Result result, const std::string& error) {
    if (m_done || m_localFailure) return;
    m_localFailure = true;
    m_localResult = result;
    m_localError = error;
    if (auto core = m_core.lock()) core->Cancel(m_transfer);
}

void WebRequest::Deliver(const std::vector<uint8_t>& bytes) {
    size_t chunk = m_handler->receiveBufferSize();
    if (chunk == 0) chunk = bytes.size();
    // With a chunk of 4, 10 bytes go in as 4, 4 and 2. The loop also stops when the handler aborts
    // the request from inside ReceiveData.
    for (size_t at = 0; at < bytes.size() && !m_localFailure; at += chunk) {
        size_t n = std::min(chunk, bytes.size() - at);
        if (!m_handler->ReceiveData(bytes.data() + at, n)) {
            Fail(Result::DataProcessingError, "The download handler refused the data");
            return;
        }
        m_handler->m_received += n;
    }
    // Runs once for each Step that brought bytes, so a handler may see it many times in one
    // download.
    if (!bytes.empty() && !m_localFailure && !m_handler->ReceiveDataEnd())
        Fail(Result::DataProcessingError, "The download handler refused the data");
}

bool WebRequest::Step() {
    if (m_done) return true;
    if (!m_channel) return false;
    std::vector<uint8_t> bytes;
    bool finished;
    TransferOutcome outcome;
    {
        // One lock covers the whole snapshot, so when finished is seen the last block is already
        // in bytes. The handler is called after the lock is released, so its work does not block
        // the network thread.
        std::lock_guard lock(m_channel->mutex);
        bytes.swap(m_channel->pending);
        m_responseCode = m_channel->responseCode;
        if (m_channel->headersVersion != m_headersVersion) {
            m_responseHeaders = m_channel->headers;
            m_headersVersion = m_channel->headersVersion;
        }
        m_contentLength = m_channel->contentLength;
        m_downloadedBytes = m_channel->received;
        finished = m_channel->finished;
        if (finished) outcome = m_channel->outcome;
    }
    if (m_handler && !m_localFailure) {
        m_handler->m_announced = m_contentLength;
        // -1 means not announced; 0 is a real length and is passed on too, once per request.
        if (m_contentLength >= 0 && !m_lengthDelivered) {
            m_lengthDelivered = true;
            m_handler->ReceiveContentLengthHeader(static_cast<uint64_t>(m_contentLength));
        }
        if (m_feedHandler)
            Deliver(bytes);
        else
            m_handler->m_received = m_downloadedBytes;
    }
    if (m_op) m_op->progress = downloadProgress();
    if (!finished) return false;

    // Checked before the outcome: the transfer may have ended as cancelled, which would hide the
    // recorded cause.
    if (m_localFailure) {
        Complete(m_localResult, m_localError, true);
        return true;
    }
    Result result = Result::Success;
    // A refused block also makes TransportOk false, so this test comes first or the case would
    // count as a ConnectionError.
    if (!outcome.sinkError.empty() && !outcome.cancelled)
        result = Result::DataProcessingError;
    else if (!outcome.TransportOk())
        result = Result::ConnectionError;
    else if (outcome.responseCode >= 400)
        result = Result::ProtocolError;
    // Needs only a whole transfer, so the handler completes its content for a 404 as well.
    if (outcome.TransportOk() && m_handler) m_handler->CompleteContent();
    Complete(result, outcome.ErrorText(), true);
    return true;
}

void WebRequest::Complete(Result result, const std::string& error, bool runCallbacks) {
    m_done = true;
    m_result = result;
    m_error = error;
    if (m_handler) m_handler->m_done = true;
    m_transfer.reset();
    m_channel.reset();
    // Moved out so that a second Complete finds no op and the callbacks run at most once; the
    // local share also keeps the op alive through them.
    std::shared_ptr<WebRequestAsyncOperation> op = std::move(m_op);
    if (!op) return;
    op->error = error;
    op->progress = 1;
    op->isDone = true;
    if (!runCallbacks) return;
    // A copy, so a callback may change the list while it is being walked.
    auto callbacks = op->completed;
    for (auto& cb : callbacks) cb(*op);
}

// Ends an unfinished request quietly: code that polls the op sees it done, but its callbacks do
// not run.
void WebRequest::Detach() {
    if (!m_done) Complete(Result::ConnectionError, "Request aborted", false);
}
