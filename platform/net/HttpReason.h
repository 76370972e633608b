/*
 * Looks a status code up in a fixed table and falls back to a phrase for its range. The result is
 * a string literal, so callers neither free it nor need to copy it to keep it.
 */
#pragma once
// The usual reason phrase of an HTTP status code: "Not Found" for 404.

inline const char* HttpReasonPhrase(long code) {
    switch (code) {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 416:
            return "Range Not Satisfiable";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            // The 500 test comes first because such codes also pass the 400 test: 507 gives
            // "Server Error", 418 "Client Error", and 302 or 0 "Unknown".
            return code >= 500 ? "Server Error" : code >= 400 ? "Client Error" : "Unknown";
    }
}
