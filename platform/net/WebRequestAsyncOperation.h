#pragma once
// What SendWebRequest returns: an operation to await (co_await op) or to poll, done in the same
// frame step as its request. `completed` callbacks run then, on the main thread.
#include <memory>

#include "platform/core/SceneManager.h"

class WebRequest;

class WebRequestAsyncOperation : public AsyncOperation {
public:
    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : m_request(std::move(request)) {}

    const std::shared_ptr<WebRequest>& webRequest() const { return m_request; }

private:
    std::shared_ptr<WebRequest> m_request;
};
