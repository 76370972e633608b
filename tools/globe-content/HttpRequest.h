#pragma once
// One HTTP/1.x request head as the content server reads it: the request line and the header
// fields, the path percent-decoded and the query split into parameters.
//
//   HttpRequest req;
//   if (!HttpRequest::Parse("GET /vs.php?v=1.7.1 HTTP/1.1\r\nHost: x", req)) ...   // 400
//   req.path;             // "/vs.php"
//   req.Param("v");       // "1.7.1"
//   req.Header("host");   // "x"
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/HttpHeaders.h"

struct HttpRequest {
    using Fields = std::vector<std::pair<std::string, std::string>>;

    std::string method;
    std::string path;     // decoded, without the query
    Fields params;        // decoded, in the order sent
    HttpHeaders headers;  // the first of each name, values without surrounding blanks
    int minorVersion = 1;

    // The first header (its name in any case) or parameter of that name; "" without one.
    std::string Header(std::string_view name) const;
    std::string Param(std::string_view name) const;
    bool HasHeader(std::string_view name) const;

    // Whether the client keeps the connection for another request after this answer.
    bool KeepAlive() const;
    // Whether a body follows the head; the server reads none, so such a connection ends with the answer.
    bool HasBody() const;

    // A head without the blank line that ends it; lines end in CRLF. False when malformed.
    static bool Parse(std::string_view head, HttpRequest& out);
    // Without the blanks and tabs that may surround a field value (HTTP's optional white space).
    static std::string_view Trim(std::string_view text);
    // %XX escapes (invalid ones stay as they are); with plusIsSpace, as in a query, '+' too.
    static std::string Decode(std::string_view text, bool plusIsSpace);
};
