/*
 * Answers reachability queries and opens web addresses for the current engine. OpenURL checks an
 * address, records it and, in System mode, starts the browser program as a child process. The
 * children's ids are kept so that finished ones can be collected at the next launch or on
 * destruction.
 */
#include "platform/device/DeviceService.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/core/AsciiCase.h"
#include "platform/core/Debug.h"

extern char** environ;

DeviceService::~DeviceService() {
    // A browser still running is left to the system; only those already gone are collected.
    ReapChildren();
}

DeviceService& DeviceService::Current() {
    return Engine::Current().Service<DeviceService>();
}

NetworkReachability DeviceService::internetReachability() {
    DeviceService& d = Current();
    // A source is asked anew on each call, and the set value is kept underneath for when the
    // source is removed.
    return d.m_reachabilitySource ? d.m_reachabilitySource() : d.m_reachability;
}

void DeviceService::set_internetReachability(NetworkReachability value) {
    Current().m_reachability = value;
}

bool DeviceService::IsOpenableUrl(const std::string& url, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    size_t schemeLength = 0;
    if (StartsWithIgnoreCase(url, "http://"))
        schemeLength = 7;
    else if (StartsWithIgnoreCase(url, "https://"))
        schemeLength = 8;
    else
        return refuse("only http and https addresses are opened");
    if (schemeLength == url.size() || url[schemeLength] == '/' || url[schemeLength] == '?' ||
        url[schemeLength] == '#')
        return refuse("the address has no host");
    // A browser never needs these, and a launcher script might trip over them.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return refuse("the address holds a space or a control character");
    return true;
}

bool DeviceService::OpenURL(const std::string& url) {
    std::string why;
    if (!IsOpenableUrl(url, &why)) {
        Debug::LogError("[DeviceService] refused to open '" + url + "': " + why);
        return false;
    }
    DeviceService& d = Current();
    // Recorded before the launch, so an address whose browser fails to start is still listed.
    d.m_openedUrls.push_back(url);
    if (d.browserMode == BrowserMode::Record) return true;
    return d.Launch(url);
}

bool DeviceService::Launch(const std::string& url) {
    ReapChildren();
    // argv needs writable char pointers, hence the local copies.
    std::string program = browserProgram;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogError("[DeviceService] cannot start '" + program + "': " + std::strerror(rc));
        return false;
    }
    m_children.push_back(pid);
    return true;
}

void DeviceService::ReapChildren() {
    // With WNOHANG, waitpid returns 0 for a child still running, which stays in the list. ECHILD
    // means there is no such child left to wait for, so its id is dropped too.
    std::erase_if(m_children, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}
