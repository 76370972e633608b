#include "content/Utility.h"

#include <array>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceService.h"

namespace AssetBundles {

std::string Utility::GetPlatformForAssetBundles(const std::string& platform) {
    // The engine names its platforms; the editor and player names of one platform share content.
    static constexpr std::array<std::pair<const char*, const char*>, 10> kNames{{
        {"Android", "Android"},
        {"iOS", "iOS"},
        {"IPhonePlayer", "iOS"},
        {"OSX", "OSX"},
        {"OSXPlayer", "OSX"},
        {"OSXEditor", "OSX"},
        {"Windows", "Windows"},
        {"WindowsPlayer", "Windows"},
        {"WindowsEditor", "Windows"},
        {"WebGL", "WebGL"},
    }};
    for (auto& [engineName, bundleName] : kNames)
        if (platform == engineName) return bundleName;
    return "";
}

std::string Utility::GetPlatformName() {
    return GetPlatformForAssetBundles(Application::platform());
}

bool Utility::CheckNetWork() {
    return GetNetWorkState() != 0;
}

int Utility::GetNetWorkState() {
    // Without an engine there is no device to ask.
    if (!Engine::HasCurrent()) return 0;
    return static_cast<int>(DeviceService::internetReachability());
}

}  // namespace AssetBundles
