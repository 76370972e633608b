#pragma once
// A plain file of a category (a video, for example) downloaded as bundles are: into
// "{target}.abtmp" first, and moved to the target only once the whole file has arrived with
// status 200 and passed its checks, so neither a failure nor a killed app leaves a part of it
// under the final name. An older copy at the target stays until a complete new one replaces it.
//
//   auto op = AssetBundleManager::GetDownloadFile("dinosaur-intro.mp4");
//   op->expectedSize = item.size;                       // set before it ends
//   op->hash = AssetBundleManager::GetAssetBundleHash("dinosaur-intro.mp4");
//   ... once IsDone(): op->error() is "" or why the file was not taken.
//
// Nothing else records the outcome: the batch that started the download reads error().
#include <cstdint>
#include <memory>
#include <string>

#include "content/bundles/AssetBundleLoadOperation.h"
#include "platform/bundle/Hash128.h"

class WebRequest;

namespace AssetBundles {

class FileDownloadOperation : public AssetBundleLoadOperation {
public:
    FileDownloadOperation(std::string url, const std::string& saveFile);
    ~FileDownloadOperation() override;

    bool Step() override;
    bool IsDone() override;
    float GetProgress() override;

    const std::shared_ptr<WebRequest>& webRequest() const { return request; }
    // "" while running and after success; "404: Not Found", "500: Internal Error",
    // "{status}: {reason}", the network's error text, or the failed check.
    const std::string& error() const { return m_error; }

    std::string url;
    std::string saveFile;
    // Checked when the download ends: the byte count when not 0, the content hash when valid
    // (neither the all-zero hash nor HASH_NONE).
    uint64_t expectedSize = 0;
    Hash128 hash;

private:
    // Checks the finished download and moves it into place, or removes it; once.
    void Finish();
    std::string CheckDownloaded(const std::string& path) const;

    std::shared_ptr<WebRequest> request;
    std::string m_partial;
    std::string m_error;
    bool done = false;
};

}  // namespace AssetBundles
