#pragma once
// The transfer object of the asset bundle manager: one bundle, from the cache or the server.
//
//   auto www = WWWAB::LoadFromCacheOrDownload(url, hash, 0, false);
//   www->Send();                 // nothing to send when the cache holds the current version
//   ... each frame: www->isDone(), www->progress() ...
//   if (www->error().empty()) bundle = www->assetBundle();
//   www->Dispose();
//
// Downloads stream into "{file}.abtmp" in the cache folder and record their state in the cache
// index: BreakPoint on the first data of a fresh download, Done with `hash` once the file is
// complete, no record after a failure. An interrupted download keeps its partial file and record,
// and the next WWWAB for the address resumes it with a Range request.
//
// Before a record becomes Done the file's XXH3-128 must equal `hash` whenever `hash` is a real
// content hash (not all zero, not HASH_NONE, not the placeholder of GetFakeHash); otherwise the
// download counts as failed. A record written without such a hash stays unverified: the next
// request with a real hash checks the cached file and keeps it only when it matches. A server that
// answers a Range request with a 206 starting elsewhere (or a 416 for a partial file longer than
// the bundle) gets one fresh request for the whole file; one that sends 200 and the whole file
// simply restarts the partial file; a 416 whose Content-Range shows that the partial file already
// holds every byte finishes it. No byte for StallTimeout::Seconds() fails the transfer with
// "Request timeout", keeping the partial file for a resume.
//
// Callbacks run on the main thread in the frame step. Not copyable or movable: the request's
// callbacks know this object until it is destroyed.
#include <cstdint>
#include <memory>
#include <string>

#include "content/bundles/AssetBundleDownloadHandler.h"
#include "platform/bundle/Hash128.h"
#include "platform/core/SceneManager.h"

class AssetBundle;
class WebRequest;

class WWWAB {
public:
    explicit WWWAB(const std::string& url);
    WWWAB(const std::string& url, uint32_t crc);
    WWWAB(const std::string& url, const Hash128& hash, uint32_t crc);
    WWWAB(const std::string& url, uint32_t crc, const Hash128& hash, bool forceWebLoad);
    ~WWWAB();
    WWWAB(const WWWAB&) = delete;
    WWWAB& operator=(const WWWAB&) = delete;

    // Downloads anew when not `forceFromLocal` and the cached record's hash text differs from
    // `hash`'s; otherwise follows the cache record's state.
    static std::unique_ptr<WWWAB> LoadFromCacheOrDownload(const std::string& url, const Hash128& hash,
                                                          uint32_t crc, bool forceFromLocal);
    // The cache record's hash for `url` (all zero without one) differs from `hash`, as text.
    static bool CheckHasNewVersion(const std::string& url, const Hash128& hash);
    // The placeholder hash of a record whose content hash is not known yet.
    static Hash128 GetFakeHash(const std::string& bundleName);
    // "404: Not Found", "500: Internal Error", "{status}: {reason}" for another unsuccessful status.
    static std::string StatusError(long code);
    // `hash` is the placeholder of the bundle at `url`.
    static bool IsPlaceholderHash(const std::string& url, const Hash128& hash);
    // A real content hash, one a downloaded file is checked against: not all zero, not HASH_NONE,
    // not the placeholder.
    static bool IsContentHash(const std::string& url, const Hash128& hash);
    // The record of `url` was written without a content hash to check (all zero or the placeholder).
    static bool IsUnverified(const std::string& url);
    // When the unverified Done record of `url` has a file whose hash is `hash`, records `hash`;
    // true when it did.
    static bool AdoptIfVerified(const std::string& url, const Hash128& hash);

    // Starts the download; null when served from the cache or refused. The operation completes
    // when the transfer has ended, after a restart if one was needed.
    AsyncOperationPtr Send();

    bool isDone() const;
    float progress() const;
    uint64_t downloadedBytes() const;
    // "" without an error; "404: Not Found", "500: Internal Error", "{status}: {reason}" for other
    // statuses, the network's error text, or why the download was refused or failed its check.
    std::string error() const;
    // The opened archive: from the cache file, or from the downloaded file when there was no
    // error; null otherwise. Opened once, then kept.
    std::shared_ptr<AssetBundle> assetBundle();
    // Aborts the request and closes the partial file; once.
    void Dispose();

    std::shared_ptr<WebRequest> webRequest;  // null when served from the cache
    std::shared_ptr<AssetBundleDownloadHandler> assetBundlDownloadHandler;
    bool isLocal = false;
    std::string localPath;
    uint32_t crc = 0;
    Hash128 hash;
    std::string url;
    bool disposed = false;

private:
    void StartFresh();
    void StartResume();
    void SendCurrent();
    void OnRequestEnded();
    void OnDownloading();
    void OnDownloadCompleted();
    // Why the finished response does not give the bundle ("" when it does).
    std::string ResponseError() const;

    // What the callbacks hold: cleared when this object goes, so a late callback does nothing.
    std::shared_ptr<WWWAB*> m_self;
    AsyncOperationPtr m_op;
    std::string m_error;  // a refusal or a failed completion; wins over everything else
    int m_restarts = 0;
    bool m_bundleTried = false;
    std::shared_ptr<AssetBundle> m_bundle;
};
