/*
 * Builds the addresses for the two version checks and takes their answers apart. A finished
 * request goes through ReadAnswer for a trimmed body, which ReadNewerVersion can then split into
 * version and download address. All functions are static and keep no state between calls.
 */
#include "app/VersionCheck.h"

#include "app/Constants.h"
#include "app/Utility.h"
#include "platform/net/WebRequest.h"

std::string VersionCheck::PackageName(const std::string& identifier) {
    // Empty pieces are kept so that positions hold: "a..c" still has "c" as its third part.
    std::vector<std::string> parts = Split(identifier, '.', false);
    return parts.size() >= 3 ? parts[2] : std::string();
}

std::string VersionCheck::AutoCheckUrl() {
    return Constants::VERSION_AUTO_CHECK_URL() + "?v=" + Constants::APP_VERSION + "&pn=" + PackageName();
}

std::string VersionCheck::ManualCheckUrl() {
    return Constants::VERCION_CHECK_URL() + "?v=" + Constants::APP_VERSION + "&pn=" + PackageName();
}

std::vector<std::string> VersionCheck::Split(const std::string& text, char separator, bool removeEmpty) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!removeEmpty || !piece.empty()) parts.push_back(std::move(piece));
        if (end == std::string::npos) break;
        // After a trailing separator this equals the text's length, which find and substr accept;
        // the next pass adds a last empty piece and ends.
        start = end + 1;
    }
    return parts;
}

bool VersionCheck::ReadNewerVersion(const std::string& body, bool skipEmpty, std::string& version,
                                    std::string& address) {
    // For "$$2.0.0$$x" with skipEmpty, start is 2, separator 7 and rest 9. Without it, start and
    // separator are both 0, so the version is empty and the address "$2.0.0$$x".
    size_t start = skipEmpty ? body.find_first_not_of('$') : 0;
    if (start == std::string::npos) return false;
    size_t separator = body.find('$', start);
    if (separator == std::string::npos) return false;
    size_t rest = skipEmpty ? body.find_first_not_of('$', separator) : separator + 1;
    version = body.substr(start, separator - start);
    address = rest == std::string::npos ? std::string() : Utility::Trim(body.substr(rest));
    // Both outputs are already written here, even when an empty address makes the result false, so
    // use them only after true.
    return !skipEmpty || !address.empty();
}

// On failure body is left untouched and error begins with the request's address. A request without
// a handler reads as an empty body.
bool VersionCheck::ReadAnswer(const WebRequest& request, std::string& body, std::string& error) {
    if (request.result() != WebRequest::Result::Success) {
        error = request.url + ": " + request.error();
        return false;
    }
    // Servers tend to end the text with a line break, which is not part of the answer.
    body = Utility::Trim(request.downloadHandler ? request.downloadHandler->text() : std::string());
    return true;
}
