#pragma once
// Platform names for bundle addresses and the network state the manager asks about.
// (Namespace AssetBundles; the app-wide helpers are ::Utility in app/Utility.h.)
#include <string>

namespace AssetBundles {

class Utility {
public:
    inline static const std::string AssetBundlesOutputPath = "AssetBundles";

    // "Android", "iOS", "OSX", "Windows" or "WebGL"; "" for a platform without bundles.
    static std::string GetPlatformForAssetBundles(const std::string& platform);
    static std::string GetPlatformName();

    // True unless the internet is reported as not reachable.
    static bool CheckNetWork();
    // The device's reachability: 0 not reachable, 1 by carrier data, 2 by local area network.
    static int GetNetWorkState();
};

}  // namespace AssetBundles
