#pragma once
// Download state of a cached bundle; the cache index stores the integer value.
enum class AssetBundleState : int {
    None = 0,        // no record (also the answer for an unknown key)
    BreakPoint = 1,  // the partial file has data; a later request resumes from its length
    Done = 2,        // the bundle file is complete and the record carries its hash
    Init = 3,        // recorded before any data arrived; loads like BreakPoint
};
