/*
 * Downloads one file under a partial name and settles the outcome once. The constructor starts the
 * transfer; Step and IsDone poll it, and the first poll after it ends runs Finish, which checks
 * the file and either renames it to the target or removes it. Without a poll, a finished transfer
 * stays under its partial name.
 */
#include "content/downloads/FileDownloadOperation.h"

#include <filesystem>

#include "app/Constants.h"
#include "content/bundles/WWWAB.h"
#include "content/cache/ABCache.h"
#include "framework/Debuger.h"
#include "platform/net/DownloadHandlerFile.h"
#include "platform/net/WebRequest.h"

namespace fs = std::filesystem;

namespace AssetBundles {

// The transfer starts here, but expectedSize and hash are read only in Finish, so the caller can
// still set them before the next poll.
FileDownloadOperation::FileDownloadOperation(std::string url_, const std::string& saveFile_)
    : url(std::move(url_)), saveFile(saveFile_), m_partial(saveFile_ + ABCache::kPartialSuffix) {
    auto handler = std::make_shared<DownloadHandlerFile>(m_partial);
    handler->removeFileOnAbort = true;
    request = std::make_shared<WebRequest>(url, handler);
    request->SendWebRequest();
}

FileDownloadOperation::~FileDownloadOperation() {
    if (request && !request->isDone()) request->Abort();
}

bool FileDownloadOperation::IsDone() {
    if (!done && (!request || request->isDone())) {
        // Set before Finish so that the outcome is settled only once.
        done = true;
        Finish();
    }
    return done;
}

bool FileDownloadOperation::Step() {
    return !IsDone();
}

float FileDownloadOperation::GetProgress() {
    return request ? request->downloadProgress() : 0.0f;
}

void FileDownloadOperation::Finish() {
    if (!request) {
        // The status is judged before the transfer's result, so a 404 is reported as such. Status
        // 0 goes on to the result, and a status such as 206 is refused.
        m_error = "no request for " + url;
    } else if (request->responseCode() != 0 && request->responseCode() != 200) {
        m_error = WWWAB::StatusError(request->responseCode());
    } else if (request->result() != WebRequest::Result::Success) {
        m_error = request->error();
    } else {
        m_error = CheckDownloaded(m_partial);
    }
    std::error_code ec;
    if (m_error.empty()) {
        // One step: a reader sees the old file or the whole new one.
        fs::rename(m_partial, saveFile, ec);
        if (ec) m_error = "cannot move " + m_partial + " to " + saveFile + ": " + ec.message();
    }
    if (m_error.empty()) return;
    // Also reached when the rename failed. The error code overload keeps a failed removal from
    // throwing.
    fs::remove(m_partial, ec);
    Debuger::LogError("[FileDownloadOperation] " + url + ": " + m_error);
}

std::string FileDownloadOperation::CheckDownloaded(const std::string& path) const {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec) return "cannot read " + path + ": " + ec.message();
    if (expectedSize != 0 && size != expectedSize)
        return "size mismatch: expected " + std::to_string(expectedSize) + " bytes, got " +
               std::to_string(size);
    // Without a usable hash the size decides alone; if expectedSize is 0 as well, any file whose
    // size can be read passes.
    if (!hash.isValid() || hash == Constants::HASH_NONE) return {};
    Hash128 actual;
    std::string readError;
    if (!Hash128::ComputeFile(path, actual, readError)) return "cannot check " + path + ": " + readError;
    if (actual != hash)
        return "content hash mismatch: expected " + hash.ToString() + ", got " + actual.ToString();
    return {};
}

}  // namespace AssetBundles
