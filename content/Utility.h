#pragma once
// Platform names for bundle addresses and the network state the manager asks about.
// (Namespace AssetBundles; the app-wide helpers are ::Utility in app/Utility.h.)
#include <string>

#include "platform/core/Engine.h"

namespace AssetBundles {

class Utility {
public:
    inline static const std::string AssetBundlesOutputPath = "AssetBundles";

    // "Android", "iOS", "OSX", "Windows" or "WebGL"; "" for a platform without bundles.
    static std::string GetPlatformForAssetBundles(const std::string& platform);
    static std::string GetPlatformName();

    // True unless the internet is reported as not reachable.
    static bool CheckNetWork();
    // 0 not reachable, 1 by carrier data, 2 by local area network.
    static int GetNetWorkState();
    // FIXME: the device layer has no reachability yet; until it has, tests and front ends set the
    // state here.
    static void set_NetWorkState(int reachability);
};

// Per-engine stand-in for the device's reachability (local area network unless set).
struct NetworkReachabilityState : EngineService {
    int reachability = 2;
};

}  // namespace AssetBundles
