/*
 * Checks the network state and the platform names that Utility reports. The network test sets a
 * reachability on DeviceService and reads it back through GetNetWorkState and CheckNetWork; the
 * platform test passes plain strings and needs no engine.
 */
#include "content/Utility.h"

#include <gtest/gtest.h>

#include "platform/device/DeviceService.h"
#include "testing/EngineFixture.h"

using AssetBundles::Utility;

class ContentUtilityTest : public EngineFixture {};

TEST_F(ContentUtilityTest, NetworkStateFollowsTheDevice) {
    struct Case {
        NetworkReachability reachability;
        int state;
        bool network;
    };
    const Case cases[] = {
        {NetworkReachability::NotReachable, 0, false},
        {NetworkReachability::ReachableViaCarrierDataNetwork, 1, true},
        {NetworkReachability::ReachableViaLocalAreaNetwork, 2, true},
    };
    for (const Case& c : cases) {
        // Needs a current engine: without one GetNetWorkState answers 0 and the rows expecting 1
        // and 2 would fail.
        DeviceService::set_internetReachability(c.reachability);
        EXPECT_EQ(Utility::GetNetWorkState(), c.state);
        EXPECT_EQ(Utility::CheckNetWork(), c.network);
    }
    // A live source of the front end wins over the value last set.
    DeviceService::Current().set_reachabilitySource([] { return NetworkReachability::NotReachable; });
    DeviceService::set_internetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // The value just set would give state 2 and true, so false shows that the source was asked.
    EXPECT_FALSE(Utility::CheckNetWork());
}

// "Linux" has no entry in the name table, so the empty string is expected for it.
TEST(ContentUtilityPlatforms, EnginePlatformsMapToContentPlatforms) {
    const std::pair<const char*, const char*> cases[] = {
        {"Android", "Android"},       {"IPhonePlayer", "iOS"}, {"OSXEditor", "OSX"},
        {"WindowsPlayer", "Windows"}, {"WebGL", "WebGL"},      {"Linux", ""},
    };
    for (auto [engineName, contentName] : cases)
        EXPECT_EQ(Utility::GetPlatformForAssetBundles(engineName), contentName) << engineName;
}
