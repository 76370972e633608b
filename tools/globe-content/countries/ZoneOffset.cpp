#include "tools/globe-content/countries/ZoneOffset.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

bool ZoneOffset::At(const std::string& zoneInfo, const std::string& zone, std::time_t when, long& seconds) {
    std::filesystem::path file = std::filesystem::path(zoneInfo) / zone;
    std::error_code ec;
    if (zone.empty() || zone.find("..") != std::string::npos || !std::filesystem::is_regular_file(file, ec))
        return false;
    const char* old = std::getenv("TZ");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // A leading colon and an absolute path: the C library reads exactly this file.
    const std::string tz = std::string(1, ':').append(file.string());
    setenv("TZ", tz.c_str(), 1);
    tzset();
    std::tm local{};
    bool ok = localtime_r(&when, &local) != nullptr;
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    if (ok) seconds = local.tm_gmtoff;
    return ok;
}

bool ZoneOffset::HoursAheadOfBeijing(const std::string& zoneInfo, const std::string& zone, double& standard,
                                     double& summer) {
    // 2025-01-15 and 2025-07-15, 12:00 UTC: one instant in each half of the year, fixed so the
    // same rules always give the same answer.
    constexpr std::time_t kJanuary = 1736942400, kJuly = 1752580800;
    long beijingJan = 0, beijingJul = 0, jan = 0, jul = 0;
    if (!At(zoneInfo, "Asia/Shanghai", kJanuary, beijingJan) ||
        !At(zoneInfo, "Asia/Shanghai", kJuly, beijingJul) || !At(zoneInfo, zone, kJanuary, jan) ||
        !At(zoneInfo, zone, kJuly, jul))
        return false;
    double a = (jan - beijingJan) / 3600.0, b = (jul - beijingJul) / 3600.0;
    standard = std::min(a, b);
    summer = std::max(a, b);
    return true;
}
