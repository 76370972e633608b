#pragma once
// The UTC offset of a time zone at an instant, from the compiled tz rules of the system
// (/usr/share/zoneinfo, tzdata), read through the C library.
#include <ctime>
#include <string>

class ZoneOffset {
public:
    // Seconds east of UTC that `zone` ("Europe/Paris") keeps at `when`, its file found below
    // `zoneInfo`. False when there is no such zone file. Not for use from several threads: the
    // C library reads the rules through the process's TZ, which this sets and puts back.
    static bool At(const std::string& zoneInfo, const std::string& zone, std::time_t when, long& seconds);

    // The hours `zone` is ahead of Beijing (Asia/Shanghai) in mid-January and mid-July of 2025:
    // `standard` the smaller, `summer` the larger (equal without summer time).
    static bool HoursAheadOfBeijing(const std::string& zoneInfo, const std::string& zone, double& standard,
                                    double& summer);
};
