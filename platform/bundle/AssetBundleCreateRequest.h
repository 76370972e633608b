#pragma once
// The operation of an asynchronous bundle open; it completes at the start of the next frame.
#include <memory>
#include <string>

class AssetBundle;

class AssetBundleCreateRequest {
public:
    bool isDone = false;
    float progress = 0;
    std::shared_ptr<AssetBundle> assetBundle;  // null when the open failed
    std::string error;
    bool IsDone() const { return isDone; }
};
using AssetBundleCreateRequestPtr = std::shared_ptr<AssetBundleCreateRequest>;
