/*
 * Turns the text of a request head into an HttpRequest and answers questions about it. Parse cuts
 * the head into lines, checks the request line, passes the target through Decode and ParseQuery,
 * then stores the header fields. The accessors read those stored fields, and KeepAlive and HasBody
 * decide from headers looked up through Header. When Parse returns false the object may be partly
 * filled, so its fields count only after true.
 */
#include "tools/globe-content/HttpRequest.h"

#include "platform/core/AsciiCase.h"

namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, which is how Decode tells an escape
// from a stray percent sign.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A method or a header name: visible characters without separators.
bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        // Plain char may be signed; as unsigned, bytes from 0x80 up are caught by the 0x7f test.
        auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7f ||
            std::string_view("()<>@,;:\\\"/[]?={}").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

// Splits before decoding, so an escaped %26 or %3D stays inside its key or value. "a=1&&b=x=y&c"
// gives a="1", b="x=y" and c="": empty pairs are dropped and only the first '=' separates.
void ParseQuery(std::string_view query, HttpRequest::Fields& out) {
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string_view key = pair.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        out.emplace_back(HttpRequest::Decode(key, true), HttpRequest::Decode(value, true));
    }
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
    auto it = headers.find(std::string(name));
    return it == headers.end() ? std::string() : it->second;
}

std::string HttpRequest::Param(std::string_view name) const {
    for (const auto& [key, value] : params)
        if (key == name) return value;
    return std::string();
}

bool HttpRequest::HasHeader(std::string_view name) const {
    return headers.count(std::string(name)) > 0;
}

bool HttpRequest::KeepAlive() const {
    std::string connection = Header("Connection");
    if (EqualsIgnoreCase(connection, "close")) return false;
    // HTTP/1.1 connections persist unless closed; a 1.0 client has to ask for it.
    return minorVersion >= 1 || EqualsIgnoreCase(connection, "keep-alive");
}

bool HttpRequest::HasBody() const {
    if (HasHeader("Transfer-Encoding")) return true;
    std::string length = Header("Content-Length");
    return !length.empty() && length != "0";
}

std::string_view HttpRequest::Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string HttpRequest::Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%2F" gives 2 * 16 + 15 = 47, a slash, while in
        // "%2" or "%zz" the percent sign is copied and the scan goes on right after it.
        int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (plusIsSpace && text[i] == '+') {
            out.push_back(' ');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool HttpRequest::Parse(std::string_view head, HttpRequest& out) {
    out = HttpRequest();
    size_t end = head.find("\r\n");
    std::string_view line = head.substr(0, end);
    head = end == std::string_view::npos ? std::string_view() : head.substr(end + 2);

    // METHOD SP TARGET SP HTTP/1.x, single spaces, an origin-form target.
    size_t sp1 = line.find(' ');
    size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return false;
    std::string_view method = line.substr(0, sp1);
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string_view version = line.substr(sp2 + 1);
    if (!IsToken(method) || target.empty() || target.front() != '/') return false;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
    // Checks the raw target; the decoded path may still hold such characters, as %20 becomes a
    // space.
    for (char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) == 0x7f) return false;
    out.method = std::string(method);
    out.minorVersion = version.back() - '0';
    size_t question = target.find('?');
    out.path = Decode(target.substr(0, question), false);
    if (question != std::string_view::npos) ParseQuery(target.substr(question + 1), out.params);

    while (!head.empty()) {
        end = head.find("\r\n");
        line = head.substr(0, end);
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 2);
        // No folded lines (obsolete) and no field without a name.
        size_t colon = line.find(':');
        // A folded line starts with a blank, so it has either no colon or a name that IsToken
        // refuses.
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return false;
        std::string_view value = Trim(line.substr(colon + 1));
        // Lines were split at CRLF pairs only, so a lone CR or LF can still be inside a value.
        for (char c : value)
            if (c == '\r' || c == '\n' || c == '\0') return false;
        out.headers.emplace(std::string(line.substr(0, colon)), std::string(value));
    }
    return true;
}
