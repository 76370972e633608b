#pragma once
// What the two version checks share: the request addresses and the reading of the answer.
//
// The version service answers "false" when the installed version is the newest, otherwise the
// server version, "$", and the page where it can be downloaded. The page is all the text after
// that "$": a download address may well hold a "$" of its own.
#include <memory>
#include <string>
#include <vector>

class WebRequest;

class VersionCheck {
public:
    // The app's package identifier; the version service knows the app by its third part.
    inline static const std::string PACKAGE_IDENTIFIER = "com.deskglobe.globe";
    inline static const std::string ANSWER_LATEST = "false";

    // The third dot-separated part of `identifier` ("" when it has fewer parts).
    static std::string PackageName(const std::string& identifier = PACKAGE_IDENTIFIER);
    // First-launch check: "/vs.php" + "?v={0}&pn={1}".
    static std::string AutoCheckUrl();
    // Check from the settings: "{0}?v={1}&pn={2}" on VERCION_CHECK_URL.
    static std::string ManualCheckUrl();

    // Splits on `separator`; with `removeEmpty` the empty pieces are dropped.
    static std::vector<std::string> Split(const std::string& text, char separator, bool removeEmpty);

    // Reads a newer-version answer into the server version (the text before the first "$") and
    // the download address (all the text after it, trimmed). With `skipEmpty`, "$"s before the
    // version and right after it are passed over as the empty pieces they would split into. False
    // when there is no "$", or, with `skipEmpty`, no address.
    static bool ReadNewerVersion(const std::string& body, bool skipEmpty, std::string& version,
                                 std::string& address);

    // The body of a finished request, trimmed; false when the request failed in transport or with
    // an error status (`error` then says what went wrong).
    static bool ReadAnswer(const WebRequest& request, std::string& body, std::string& error);
};
