#pragma once
// Per-engine device state: network reachability and the system browser.
//
//   if (DeviceService::internetReachability() == NetworkReachability::NotReachable) ...
//   DeviceService::OpenURL("https://example.test/app");   // false when refused
//
// Only http and https addresses are opened, and only ones without spaces or control characters;
// anything else is refused and logged. With BrowserMode::Record (the default, for tests and the
// headless runner) an accepted address is only recorded. With BrowserMode::System it is also handed
// to `browserProgram` (xdg-open) as the single argument of an argument vector: no shell ever sees
// it. Which mode runs is the front end's choice.
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/core/Engine.h"
#include "platform/device/NetworkReachability.h"

enum class BrowserMode { Record, System };

class DeviceService : public EngineService {
public:
    ~DeviceService() override;

    static DeviceService& Current();

    // The current engine's reachability: from the reachability source when one is set, else the
    // value last set (ReachableViaLocalAreaNetwork at first).
    static NetworkReachability internetReachability();
    static void set_internetReachability(NetworkReachability value);

    // Opens `url` in the system browser; false when the address is refused or cannot be launched.
    static bool OpenURL(const std::string& url);
    // Whether OpenURL would take the address; `why` says what is wrong when it would not.
    static bool IsOpenableUrl(const std::string& url, std::string* why = nullptr);

    // A live reading of the operating system's network state (desktop); empty: the set value.
    void set_reachabilitySource(std::function<NetworkReachability()> source) {
        m_reachabilitySource = std::move(source);
    }

    BrowserMode browserMode = BrowserMode::Record;
    std::string browserProgram = "xdg-open";  // looked up in PATH

    // Every address OpenURL accepted, in order, in either mode.
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }

private:
    bool Launch(const std::string& url);
    // Collects launched browsers that have exited, so none is left as a zombie.
    void ReapChildren();

    NetworkReachability m_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::function<NetworkReachability()> m_reachabilitySource;
    std::vector<std::string> m_openedUrls;
    std::vector<pid_t> m_children;
};
