/*
 * Sends a GET and turns its answer first into text and then into a JSON object, for GETSend to
 * convert into a record. Fetch hands back its result through the text and error references, and
 * ParseObject runs only if the error stayed empty. Unreadable answers are logged rather than
 * passed to the error callback.
 */
#include "content/downloads/WebRequesetHelper.h"

#include "content/bundles/StallTimeout.h"
#include "framework/Debuger.h"
#include "platform/core/Debug.h"
#include "platform/core/JsonError.h"
#include "platform/net/WebRequest.h"

Task WebRequesetHelper::Fetch(const std::string& url, const Headers& requestHeader, std::string& text,
                              std::string& error) {
    Debuger::Log("GET: " + url);
    if (url.empty()) {
        // Nothing was asked, so nothing is answered either way.
        error.clear();
        text.clear();
        co_return;
    }
    auto request = WebRequest::Get(url);
    request->stallTimeout = StallTimeout::Seconds();
    for (const auto& [name, value] : requestHeader) request->SetRequestHeader(name, value);
    co_await request->SendWebRequest();
    if (!request->error().empty()) {
        error = request->error();
        co_return;
    }
    // A request without a download handler is treated like an empty answer.
    text = request->downloadHandler ? request->downloadHandler->text() : std::string();
    if (text.empty()) {
        error = "download data is empty or null";
        co_return;
    }
    Debuger::Log(text);
}

bool WebRequesetHelper::ParseObject(const std::string& url, const std::string& text, nlohmann::json& doc) {
    // Empty text with no error comes from an empty url, which is no failure, so nothing is logged.
    if (text.empty()) return false;
    // With exceptions off, bad text yields a discarded value; only then is the text scanned again
    // for the error's position.
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        JsonError why = FindJsonError(text);
        LogParseFailure(url, why.message + " at byte " + std::to_string(why.position));
        return false;
    }
    if (!doc.is_object()) {
        LogParseFailure(url, "the answer is not a JSON object");
        return false;
    }
    return true;
}

void WebRequesetHelper::LogParseFailure(const std::string& url, const std::string& why) {
    Debuger::LogError("[WebRequesetHelper] " + url + ": " + why);
    Debug::LogError("[WebRequesetHelper] cannot read the answer of " + url + ": " + why);
}
