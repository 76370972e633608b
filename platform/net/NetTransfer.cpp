/*
 * Runs one HTTP request on a curl easy handle and passes what comes back to a sink. Begin sets up
 * the handle, opens the sink and joins the caller's multi handle; curl then calls OnHeader and
 * OnWrite, which feed the sink, and End gathers the result into a TransferOutcome for Finish. A
 * failure in Begin goes through End too, so the sink learns of it the same way. The sink's own
 * refusals are kept in m_sinkError, because curl sees only a failed write.
 */
#include "platform/net/NetTransfer.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/AsciiCase.h"
#include "platform/net/HttpReason.h"

static std::string Trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    // A string of nothing but white space has no first character to keep and gives an empty
    // result.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool IsHttpUrl(const std::string& url) {
    return StartsWithIgnoreCase(url, "http://") || StartsWithIgnoreCase(url, "https://");
}

// The result starts with HTTP/1.1 whatever version the server spoke. "HTTP/2 404" has no second
// space, so its reason comes from the table and the text is "HTTP/1.1 404 Not Found".
std::string HttpStatusText(long code, const std::string& statusLine) {
    // "HTTP/1.1 404 Not Found": the reason is what follows the second space.
    std::string reason;
    size_t first = statusLine.find(' ');
    if (first != std::string::npos) {
        size_t second = statusLine.find(' ', first + 1);
        if (second != std::string::npos) reason = Trim(statusLine.substr(second + 1));
    }
    if (reason.empty()) reason = HttpReasonPhrase(code);
    return "HTTP/1.1 " + std::to_string(code) + " " + reason;
}

// An empty result means success: curl finished and the status is below 400. The order matters,
// since a cancel or a sink's refusal also shows up as a curl error code, and the specific cause
// must win over that code's general text.
std::string TransferOutcome::ErrorText() const {
    if (cancelled) return "Request aborted";
    if (!sinkError.empty()) return sinkError;
    if (idleTimedOut) return "Request timeout";
    switch (code) {
        case CURLE_OK:
            return responseCode >= 400 ? HttpStatusText(responseCode, statusLine) : std::string();
        case CURLE_OPERATION_TIMEDOUT:
            return "Request timeout";
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Cannot resolve destination host";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to destination host";
        case CURLE_UNSUPPORTED_PROTOCOL:
            if (!redirectUrl.empty())
                return "Redirect refused (only http and https are allowed): " + redirectUrl;
            return "Unsupported protocol (only http and https are allowed)";
        case CURLE_TOO_MANY_REDIRECTS:
            return "Redirect limit exceeded";
        case CURLE_GOT_NOTHING:
            return "Received no data in response";
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return "Connection closed before the response was complete";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
            return "Unable to complete SSL connection";
        default:
            // The error buffer tells more than the code's standard text, but curl does not fill it
            // for each failure.
            return curlError.empty() ? std::string(curl_easy_strerror(code)) : curlError;
    }
}

NetTransfer::NetTransfer(TransferOptions options, std::unique_ptr<TransferSink> sink)
    : m_options(std::move(options)), m_sink(std::move(sink)) {}

NetTransfer::~NetTransfer() {
    if (m_easy) curl_easy_cleanup(m_easy);
    // Freed after the handle, which holds a pointer to this list and not a copy.
    if (m_headerList) curl_slist_free_all(m_headerList);
}

// Gets back the `this` pointer that SetUp stored under CURLOPT_PRIVATE, so the multi loop can
// match a finished handle to its transfer.
NetTransfer* NetTransfer::FromHandle(CURL* easy) {
    char* p = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &p);
    return reinterpret_cast<NetTransfer*>(p);
}

// On failure it returns at once and leaves what was already made to the destructor.
bool NetTransfer::SetUp(std::string& error) {
    if (!IsHttpUrl(m_options.url)) {
        error = "Unsupported protocol (only http and https are allowed): " + m_options.url;
        return false;
    }
    m_easy = curl_easy_init();
    if (!m_easy) {
        error = "Cannot start the transfer";
        return false;
    }
    for (auto& [name, value] : m_options.headers) {
        // "Name;" is how curl sends a header with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // A failed append returns null and leaves the old list intact, so m_headerList is replaced
        // only on success and the old list can still be freed.
        curl_slist* grown = curl_slist_append(m_headerList, line.c_str());
        if (!grown) {
            error = "Cannot set request header " + name;
            return false;
        }
        m_headerList = grown;
    }
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption opt, auto value) {
        // After the first failure the remaining options are skipped, so rc still holds the code
        // that explains it.
        if (rc == CURLE_OK) rc = curl_easy_setopt(m_easy, opt, value);
    };
    set(CURLOPT_URL, m_options.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_ERRORBUFFER, m_errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_WRITEFUNCTION, &NetTransfer::OnWrite);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &NetTransfer::OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 10L);
    // Only http and https, for the first address and for every redirect.
#if LIBCURL_VERSION_NUM >= 0x075500
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    set(CURLOPT_USERAGENT, "globe");
    // Larger receive blocks: fewer wake-ups and writes on big bundle downloads.
    set(CURLOPT_BUFFERSIZE, 256L * 1024L);
    if (m_headerList) set(CURLOPT_HTTPHEADER, m_headerList);
    // Limits the whole transfer; zero or less leaves curl's default of no limit. The idle limit is
    // separate and checked in IdleExpired.
    if (m_options.timeoutMs > 0) set(CURLOPT_TIMEOUT_MS, m_options.timeoutMs);
    if (rc != CURLE_OK) {
        error = std::string("Cannot set up the transfer: ") + curl_easy_strerror(rc);
        return false;
    }
    return true;
}

// False means the transfer has already ended and the sink has its outcome, so the caller must not
// keep it as active.
bool NetTransfer::Begin(CURLM* multi) {
    // The idle clock starts here, so time spent queued does not count.
    m_lastActivity = std::chrono::steady_clock::now();
    std::string error;
    // The sink is opened only after a good set-up, so a refused address never reaches Open.
    if (!SetUp(error) || !m_sink->Open(error)) {
        m_sinkError = error;
        End(nullptr, CURLE_FAILED_INIT);
        return false;
    }
    if (curl_multi_add_handle(multi, m_easy) != CURLM_OK) {
        m_sinkError = "Cannot start the transfer";
        End(nullptr, CURLE_FAILED_INIT);
        return false;
    }
    m_added = true;
    return true;
}

// Only the first call has an effect, so Finish runs once. `multi` may be null when the handle was
// never added to one.
void NetTransfer::End(CURLM* multi, CURLcode code) {
    if (m_ended) return;
    m_ended = true;
    if (m_added && multi) curl_multi_remove_handle(multi, m_easy);
    m_added = false;

    TransferOutcome outcome;
    outcome.code = code;
    outcome.cancelled = m_cancel.load();
    outcome.idleTimedOut = m_idleExpired;
    outcome.responseCode = m_statusCode;
    outcome.statusLine = m_statusLine;
    outcome.headers = m_headers;
    outcome.curlError = m_errorBuffer;
    outcome.sinkError = m_sinkError;
    outcome.received = m_received;
    // There is no handle when SetUp refused the address or curl could not create one.
    if (m_easy) {
        long responseCode = 0;
        // Zero means curl saw no response code; the one parsed from the status line then stands.
        if (curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &responseCode) == CURLE_OK && responseCode)
            outcome.responseCode = responseCode;
        if (code == CURLE_UNSUPPORTED_PROTOCOL) {
            // A redirect to another scheme: name the address it pointed to.
            char* target = nullptr;
            // The target string belongs to the handle, so it is copied. The effective address is
            // the second choice and counts only if it differs from the requested one.
            if (curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target)
                outcome.redirectUrl = target;
            else if (curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &target) == CURLE_OK && target &&
                     m_options.url != target)
                outcome.redirectUrl = target;
        }
    }
    // The sink (and the callbacks it holds) goes away here, on the network thread.
    auto sink = std::move(m_sink);
    // m_sink is already null while Finish runs, so a late callback would find no sink to write to.
    sink->Finish(outcome);
}

// Zero or less turns the check off. The limit itself is still allowed: with 5000 ms, expiry needs
// more than 5000 ms of silence. A true result also sets the flag that End reports, so the caller
// should end the transfer.
bool NetTransfer::IdleExpired(std::chrono::steady_clock::time_point now) {
    if (m_options.idleTimeoutMs <= 0 || m_ended) return false;
    if (now - m_lastActivity <= std::chrono::milliseconds(m_options.idleTimeoutMs)) return false;
    m_idleExpired = true;
    return true;
}

size_t NetTransfer::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<NetTransfer*>(self);
    size_t n = size * count;
    // Anything but n stops curl with a write error.
    if (t->m_cancel.load() || !t->m_sink) return n == 0 ? 1 : 0;
    t->m_lastActivity = std::chrono::steady_clock::now();
    t->m_received += n;
    std::string error;
    if (!t->m_sink->Write(reinterpret_cast<const uint8_t*>(data), n, error)) {
        t->m_sinkError = error.empty() ? "The download handler refused the data" : error;
        // Returning 0 for an empty block would read as success, so a refusal returns 1 there and 0
        // for a block with bytes.
        return n == 0 ? 1 : 0;
    }
    return n;
}

size_t NetTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<NetTransfer*>(self);
    size_t n = size * count;
    t->m_lastActivity = std::chrono::steady_clock::now();
    // The data has no terminating zero, so the string is built from its length.
    t->HeaderLine(std::string(data, n));
    return n;
}

// Gives -1 when the length is unknown. The digits-only test also rejects a repeated header, which
// HeaderLine has joined into "12, 12", and a number too large for strtoull saturates and becomes
// -1 in the cast.
static int64_t ContentLength(const HttpHeaders& headers) {
    if (headers.count("Transfer-Encoding")) return -1;
    auto it = headers.find("Content-Length");
    if (it == headers.end() || it->second.empty()) return -1;
    for (char c : it->second)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return static_cast<int64_t>(std::strtoull(it->second.c_str(), nullptr, 10));
}

void NetTransfer::HeaderLine(std::string line) {
    // Must be read before trimming, which removes the leading blank that marks a continuation
    // line.
    bool folded = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    line = Trim(std::move(line));
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response starts (after a redirect or an interim 100): forget the last one.
        m_statusLine = line;
        m_headers.clear();
        m_lastHeader.clear();
        m_statusCode = 0;
        size_t space = line.find(' ');
        // Parsing stops at the first non-digit, so "HTTP/1.1 404 Not Found" gives 404; a line
        // without a space leaves 0.
        if (space != std::string::npos) m_statusCode = std::strtol(line.c_str() + space + 1, nullptr, 10);
        return;
    }
    // The blank line closes a header block. Interim 1xx answers and 3xx answers with a Location
    // are held back, so the sink is not told of a response that another is due to replace.
    if (line.empty()) {
        bool interim = m_statusCode >= 100 && m_statusCode < 200;
        bool followed = m_statusCode >= 300 && m_statusCode < 400 && m_headers.count("Location");
        if (!interim && !followed && m_sink)
            m_sink->HeadersReceived(m_statusCode, m_headers, ContentLength(m_headers));
        return;
    }
    if (folded && !m_lastHeader.empty()) {
        m_headers[m_lastHeader] += " " + line;
        return;
    }
    size_t colon = line.find(':');
    // A line without a colon, or with nothing before it, is dropped.
    if (colon == std::string::npos || colon == 0) return;
    std::string name = Trim(line.substr(0, colon));
    std::string value = Trim(line.substr(colon + 1));
    auto [it, inserted] = m_headers.emplace(name, value);
    // The map holds one entry per name, ignoring case, so repeats are joined: "a" then "b" becomes
    // "a, b".
    if (!inserted) it->second += ", " + value;
    // Remembered so that a continuation line extends this value, even after a join.
    m_lastHeader = name;
}
