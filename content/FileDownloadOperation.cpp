/*
 * Starts its transfer in the constructor and is then polled through Step and IsDone until the
 * request ends.
 */
#include "content/FileDownloadOperation.h"

#include "platform/net/DownloadHandlerFile.h"
#include "platform/net/WebRequest.h"

namespace AssetBundles {

FileDownloadOperation::FileDownloadOperation(std::string url_, const std::string& saveFile)
    : url(std::move(url_)) {
    auto handler = std::make_shared<DownloadHandlerFile>(saveFile);
    // A half-written file must not pass for a downloaded one.
    handler->removeFileOnAbort = true;
    request = std::make_shared<WebRequest>(url, handler);
    request->SendWebRequest();
}

FileDownloadOperation::~FileDownloadOperation() {
    // Aborting also removes the partial file, because the handler was told to.
    if (request && !request->isDone()) request->Abort();
}

bool FileDownloadOperation::IsDone() {
    done = !request || request->isDone();
    return done;
}

bool FileDownloadOperation::Step() {
    // True means the transfer still runs; false says it ended, not that it succeeded.
    return !IsDone();
}

float FileDownloadOperation::GetProgress() {
    return request ? request->downloadProgress() : 0.0f;
}

}  // namespace AssetBundles
