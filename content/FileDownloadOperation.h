#pragma once
// A plain file (a video, for example) downloaded straight into its target path. Nothing records
// its success; a failed download removes the file.
#include <memory>
#include <string>

#include "content/AssetBundleLoadOperation.h"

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

    std::string url;

private:
    std::shared_ptr<WebRequest> request;
    bool done = false;
};

}  // namespace AssetBundles
