/*
 * Runs FinishDownload() on the first step that finds the transfer over, then asks for no more
 * steps.
 */
#include "content/bundles/AssetBundleDownloadOperation.h"

namespace AssetBundles {

bool AssetBundleDownloadOperation::Step() {
    if (!done && downloadIsDone()) {
        FinishDownload();
        done = true;
    }
    return !done;
}

}  // namespace AssetBundles
