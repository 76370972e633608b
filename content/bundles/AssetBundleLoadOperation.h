#pragma once
// The base of every pending bundle, asset, scene and file load. The manager's per-frame step calls
// Step() once a frame until it answers false; tasks wait on an operation with co_await (IsDone()).
#include <cstddef>
#include <memory>

namespace AssetBundles {

class AssetBundleLoadOperation {
public:
    virtual ~AssetBundleLoadOperation() = default;

    // The task runner's iterator slots: nothing to hand out, and "keep waiting" until done.
    virtual std::nullptr_t Current() const { return nullptr; }
    virtual bool MoveNext() { return !IsDone(); }
    virtual void Reset() {}

    // Bytes per second of a download; 0 for everything else.
    virtual int GetSpeed() { return 0; }
    virtual float GetProgress() { return IsDone() ? 1.0f : 0.0f; }
    // Advances one frame; true while the operation still needs stepping.
    virtual bool Step() = 0;
    virtual bool IsDone() = 0;
};

using AssetBundleLoadOperationPtr = std::shared_ptr<AssetBundleLoadOperation>;

}  // namespace AssetBundles
