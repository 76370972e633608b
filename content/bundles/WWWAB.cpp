/*
 * Brings one bundle to disk, with the constructor choosing between the cached file, a resumed
 * partial download and a fresh one. Send starts the prepared request, the handler's callbacks keep
 * the cache record in step, and OnRequestEnded either restarts once or finishes the operation the
 * caller holds. A download is recorded as Done after its content check, and assetBundle hands out
 * a downloaded archive only when the transfer has ended without an error.
 */
#include "content/bundles/WWWAB.h"

#include <filesystem>

#include "app/Constants.h"
#include "content/bundles/StallTimeout.h"
#include "content/cache/ABCache.h"
#include "framework/Debuger.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/core/Debug.h"
#include "platform/net/NetTransfer.h"
#include "platform/net/WebRequest.h"

namespace fs = std::filesystem;

std::string WWWAB::StatusError(long code) {
    if (code == 404) return "404: Not Found";
    if (code == 500) return "500: Internal Error";
    std::string reason;
    if (code >= 400) {
        // "HTTP/1.1 403 Forbidden" -> "Forbidden"
        std::string line = HttpStatusText(code, "");
        // In "HTTP/1.1 403 Forbidden" the spaces are at 8 and 12, so the reason starts at 13. A
        // line without a second space is used whole.
        size_t second = line.find(' ', line.find(' ') + 1);
        reason = second == std::string::npos ? line : line.substr(second + 1);
    } else if (code == 204) {
        reason = "No Content";
    } else if (code == 206) {
        reason = "Partial Content";
    } else if (code == 304) {
        reason = "Not Modified";
    } else if (code >= 300 && code < 400) {
        reason = "Redirection";
    } else {
        reason = "Unexpected Status";
    }
    return std::to_string(code) + ": " + reason;
}

// These three forms force a web load, so the cache record is not consulted and an existing copy is
// downloaded again.
WWWAB::WWWAB(const std::string& url) : WWWAB(url, 0, Hash128(), true) {}
WWWAB::WWWAB(const std::string& url, uint32_t crc) : WWWAB(url, crc, Hash128(), true) {}
WWWAB::WWWAB(const std::string& url, const Hash128& hash, uint32_t crc) : WWWAB(url, crc, hash, true) {}

WWWAB::WWWAB(const std::string& url, uint32_t crc, const Hash128& hash, bool forceWebLoad)
    : crc(crc), hash(hash), url(url), m_self(std::make_shared<WWWAB*>(this)) {
    std::string why;
    localPath = ABCache::GetAssetBundleLocalPath(url, &why);
    // A refused address leaves webRequest null: isDone is true at once, Send returns null and
    // error gives the reason.
    if (localPath.empty()) {
        m_error = "refused " + url + ": " + why;
        return;
    }
    if (forceWebLoad) {
        StartFresh();
        return;
    }
    switch (ABCache::GetAssetBundleState(url)) {
        case AssetBundleState::BreakPoint:
        case AssetBundleState::Init:
            StartResume();
            return;
        case AssetBundleState::Done: {
            std::error_code ec;
            if (fs::is_regular_file(localPath, ec)) {
                isLocal = true;
                return;
            }
            // The record outlived its file; only the server can give the bundle back.
            Debug::LogError("[WWWAB] " + localPath + " is gone although its record is complete; downloading");
            StartFresh();
            return;
        }
        case AssetBundleState::None:
            StartFresh();
            return;
    }
}

WWWAB::~WWWAB() {
    // Disposing comes first, while the callbacks can still reach a whole object; clearing the
    // shared pointer then turns later ones into no-ops.
    Dispose();
    *m_self = nullptr;
}

std::unique_ptr<WWWAB> WWWAB::LoadFromCacheOrDownload(const std::string& url, const Hash128& hash,
                                                      uint32_t crc, bool forceFromLocal) {
    // A copy recorded while no hash was known is kept when it proves to be the version asked for.
    if (!forceFromLocal) AdoptIfVerified(url, hash);
    // Must follow the adoption above: an adopted record now carries `hash`, so the comparison
    // finds no difference and the verified file is not downloaded again.
    bool forceWebLoad = !forceFromLocal && CheckHasNewVersion(url, hash);
    return std::make_unique<WWWAB>(url, crc, hash, forceWebLoad);
}

bool WWWAB::CheckHasNewVersion(const std::string& url, const Hash128& hash) {
    return ABCache::GetAssetBundleHash(url).ToString() != hash.ToString();
}

Hash128 WWWAB::GetFakeHash(const std::string& bundleName) {
    return Hash128::Parse("this_is_not_valid_hash_value_for_ab_" + bundleName);
}

// For an address ending in "/android/ui/menu" the tails tried include "android/ui/menu", "ui/menu"
// and "menu".
bool WWWAB::IsPlaceholderHash(const std::string& url, const Hash128& hash) {
    // The bundle name is the address after its base, which is not known here: any tail of the
    // address after a "/" may be it.
    for (size_t slash = url.find('/'); slash != std::string::npos; slash = url.find('/', slash + 1))
        if (GetFakeHash(url.substr(slash + 1)) == hash) return true;
    return false;
}

bool WWWAB::IsUnverified(const std::string& url) {
    if (ABCache::GetAssetBundleState(url) == AssetBundleState::None) return false;
    Hash128 recorded = ABCache::GetAssetBundleHash(url);
    return !recorded.isValid() || IsPlaceholderHash(url, recorded);
}

bool WWWAB::AdoptIfVerified(const std::string& url, const Hash128& hash) {
    // The cheap record checks come first because the hash below reads the whole file.
    if (!IsContentHash(url, hash) || !IsUnverified(url)) return false;
    if (ABCache::GetAssetBundleState(url) != AssetBundleState::Done) return false;
    Hash128 actual;
    std::string error;
    if (!Hash128::ComputeFile(ABCache::GetSavedAssetBundle(url), actual, error) || actual != hash)
        return false;
    return ABCache::AddOrSetAssetBundle(url, hash, AssetBundleState::Done);
}

bool WWWAB::IsContentHash(const std::string& url, const Hash128& hash) {
    return hash.isValid() && hash != Constants::HASH_NONE && !IsPlaceholderHash(url, hash);
}

void WWWAB::StartFresh() {
    auto handler = std::make_shared<AssetBundleDownloadHandler>(localPath, crc, false);
    auto request = std::make_shared<WebRequest>(url, handler);
    request->stallTimeout = StallTimeout::Seconds();
    request->SetRequestHeader("Cache-Control", "max-age=0, no-cache, no-store");
    request->SetRequestHeader("Pragma", "no-cache");
    // The handler keeps these callbacks, and this object keeps the handler. The weak pointer lets
    // a callback find out that the object has gone instead of using a dangling `this`.
    std::weak_ptr<WWWAB*> self = m_self;
    handler->OnDownloadCompleted = [self] {
        if (auto p = self.lock(); p && *p) (*p)->OnDownloadCompleted();
    };
    handler->OnDownloading = [self] {
        if (auto p = self.lock(); p && *p) (*p)->OnDownloading();
    };
    handler->set_request(request);
    webRequest = std::move(request);
    assetBundlDownloadHandler = std::move(handler);
}

// Without a partial file no Range header is sent and the handler is told not to resume, so the
// whole bundle is fetched. OnDownloading is not hooked up: the record already says Init or
// BreakPoint, and both lead back here after an interruption.
void WWWAB::StartResume() {
    auto request = std::make_shared<WebRequest>(url);
    request->stallTimeout = StallTimeout::Seconds();
    std::string partial = localPath + ABCache::kPartialSuffix;
    std::error_code ec;
    bool hasPartial = fs::is_regular_file(partial, ec);
    if (hasPartial) {
        uintmax_t length = fs::file_size(partial, ec);
        // Byte positions count from 0, so a partial file of 1000 bytes asks for "bytes=1000-", the
        // first byte it lacks. An unreadable length asks from 0.
        request->SetRequestHeader("Range", "bytes=" + std::to_string(ec ? 0 : length) + "-");
    }
    auto handler = std::make_shared<AssetBundleDownloadHandler>(localPath, crc, hasPartial);
    std::weak_ptr<WWWAB*> self = m_self;
    handler->OnDownloadCompleted = [self] {
        if (auto p = self.lock(); p && *p) (*p)->OnDownloadCompleted();
    };
    handler->set_request(request);
    request->downloadHandler = handler;
    webRequest = std::move(request);
    assetBundlDownloadHandler = std::move(handler);
}

AsyncOperationPtr WWWAB::Send() {
    if (!webRequest || disposed) return nullptr;
    // A repeated call gets the same operation and does not send the request twice.
    if (m_op) return m_op;
    m_op = std::make_shared<AsyncOperation>();
    SendCurrent();
    return m_op;
}

void WWWAB::SendCurrent() {
    auto op = webRequest->SendWebRequest();
    // A request may have ended before a callback can be attached, so its end is handled directly;
    // the operation Send returns can then already be done.
    if (op->isDone) {
        OnRequestEnded();
        return;
    }
    std::weak_ptr<WWWAB*> self = m_self;
    op->completed.push_back([self](AsyncOperation&) {
        if (auto p = self.lock(); p && *p) (*p)->OnRequestEnded();
    });
}

void WWWAB::OnRequestEnded() {
    if (disposed) return;
    // One restart at most, so a server that keeps giving unusable ranges cannot cause an endless
    // loop. m_op is left unfinished, which hides the restart from the caller.
    if (assetBundlDownloadHandler && assetBundlDownloadHandler->restartRequested() && m_restarts == 0) {
        ++m_restarts;
        Debuger::Log("[WWWAB] " + assetBundlDownloadHandler->error() + "; downloading " + url + " anew");
        // The old handler has to let go of the partial file before the new one works on the same
        // path.
        assetBundlDownloadHandler->Dispose();
        StartFresh();
        SendCurrent();
        return;
    }
    std::shared_ptr<AsyncOperation> op = m_op;
    if (!op || op->isDone) return;
    op->error = error();
    op->progress = 1;
    op->isDone = true;
    // A callback may destroy this object or add to the list; the local operation pointer and this
    // copy keep the loop valid.
    auto callbacks = op->completed;
    for (auto& cb : callbacks) cb(*op);
}

void WWWAB::OnDownloading() {
    // Once the record reads BreakPoint, further data causes no more index writes.
    if (ABCache::GetAssetBundleState(url) != AssetBundleState::BreakPoint)
        ABCache::SetAssetBundleAtFrameEnd(url, hash, AssetBundleState::BreakPoint);
}

void WWWAB::OnDownloadCompleted() {
    // A restart follows when the request has ended; the partial file is dealt with then.
    if (assetBundlDownloadHandler->restartRequested()) return;
    std::string failure = ResponseError();
    // With an all-zero or placeholder hash there is nothing to compare, so the file is accepted
    // and its record stays unverified until AdoptIfVerified can check it.
    if (failure.empty() && IsContentHash(url, hash)) {
        Hash128 actual;
        std::string readError;
        if (!Hash128::ComputeFile(localPath, actual, readError))
            failure = "cannot check " + localPath + ": " + readError;
        else if (actual != hash)
            failure = "content hash mismatch for " + url + ": expected " + hash.ToString() + ", got " +
                      actual.ToString();
    }
    if (failure.empty()) {
        // Written with the frame's other records: a batch ends many downloads a frame.
        ABCache::SetAssetBundleAtFrameEnd(url, hash, AssetBundleState::Done);
        return;
    }
    m_error = failure;
    Debug::LogError("[WWWAB] " + failure);
    // The record goes at once, not at the frame end, so the next request finds no state to resume
    // or load from and starts fresh.
    ABCache::RemoveAssetBundle(url);
    ABCache::Commit();
}

std::string WWWAB::ResponseError() const {
    const auto& handler = assetBundlDownloadHandler;
    if (!handler) return {};
    // A refused status is reported ahead of the handler's own error, so the caller sees, for
    // example, "404: Not Found".
    if (handler->statusRefused()) return StatusError(handler->responseCode());
    return handler->error();
}

bool WWWAB::isDone() const {
    if (isLocal || !webRequest) return true;
    return webRequest->isDone();
}

float WWWAB::progress() const {
    if (isLocal) return 1;
    return webRequest ? webRequest->downloadProgress() : 0;
}

uint64_t WWWAB::downloadedBytes() const {
    if (isLocal || !webRequest || !assetBundlDownloadHandler) return 0;
    return assetBundlDownloadHandler->downloadedLength;
}

std::string WWWAB::error() const {
    // Checked before the request's state because a refusal has no request, and a failed content
    // check can follow a transfer that itself succeeded.
    if (!m_error.empty()) return m_error;
    if (isLocal || !webRequest || !webRequest->isDone()) return {};
    std::string response = ResponseError();
    if (!response.empty()) return response;
    // A 416 that shows the partial file already holds every byte is no failure.
    if (assetBundlDownloadHandler && assetBundlDownloadHandler->completedPartial()) return {};
    return webRequest->error();
}

std::shared_ptr<AssetBundle> WWWAB::assetBundle() {
    if (isLocal) {
        if (localPath.empty()) return nullptr;
        if (!m_bundleTried) {
            // Set before opening, so a file that fails to open is tried and logged once, and later
            // calls return null.
            m_bundleTried = true;
            std::string openError;
            m_bundle = AssetBundle::LoadFromFile(localPath, crc, &openError);
            if (!m_bundle) Debug::LogError("[WWWAB] " + localPath + ": " + openError);
        }
        return m_bundle;
    }
    if (!isDone() || !error().empty() || !assetBundlDownloadHandler) return nullptr;
    return assetBundlDownloadHandler->assetBundle();
}

void WWWAB::Dispose() {
    if (disposed) return;
    // Set before the request is aborted, so an end callback arriving from the abort returns early
    // in OnRequestEnded and neither restarts nor completes the operation. A caller still waiting
    // on that operation will not see it finish.
    disposed = true;
    if (webRequest) webRequest->Dispose();
    if (assetBundlDownloadHandler) assetBundlDownloadHandler->Dispose();
}
