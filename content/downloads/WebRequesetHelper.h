#pragma once
// Frame-stepped GET requests whose JSON answer becomes a record.
//
//   StartTask(owner, WebRequesetHelper::GETSend<ABHashManifest>(
//       url, [](ABHashManifest list) { ... }, [](const std::string& error) { ... }));
//
// The answer is read with the record's from_json (member names are the field names; unknown
// members are ignored). A network error (also "Request timeout" once the server has sent nothing
// for StallTimeout::Seconds()) or an empty answer goes to OnError (when given); an answer that is
// not a JSON object is logged and no callback runs.
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Task.h"

class WebRequesetHelper {
public:
    using Headers = std::map<std::string, std::string>;

    template <class T>
    static Task GETSend(std::string url, std::function<void(T)> OnSuccess,
                        std::function<void(const std::string&)> OnError = nullptr,
                        Headers requestHeader = {}) {
        std::string text;
        std::string error;
        co_await Fetch(url, requestHeader, text, error);
        if (!error.empty()) {
            if (OnError) OnError(error);
            co_return;
        }
        nlohmann::json doc;
        if (!ParseObject(url, text, doc)) co_return;
        T result{};
        try {
            doc.get_to(result);
        } catch (const nlohmann::json::exception& e) {
            LogParseFailure(url, e.what());
            co_return;
        }
        if (OnSuccess) OnSuccess(std::move(result));
    }

private:
    // Sends the GET and waits for it; `error` is set for a network error or an empty answer.
    // With an empty url nothing is sent and nothing is reported.
    static Task Fetch(const std::string& url, const Headers& requestHeader, std::string& text,
                      std::string& error);
    // False (logged) when `text` is not a JSON object.
    static bool ParseObject(const std::string& url, const std::string& text, nlohmann::json& doc);
    static void LogParseFailure(const std::string& url, const std::string& why);
};
