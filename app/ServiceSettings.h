#pragma once
// Base addresses of the remote services (content server, version service, weather service).
//
// Each address is resolved per engine; the first source holding a valid address wins:
//   1. command-line option (--content-url, --version-url, --weather-url), recorded by Configure;
//   2. environment variable (GLOBE_CONTENT_URL, GLOBE_VERSION_URL, GLOBE_WEATHER_URL);
//   3. config file: $GLOBE_CONFIG, else {persistentDataPath}/globe.conf, with `key = value` lines
//      (keys content-url, version-url, weather-url) and '#' comment lines;
//   4. the loopback default of the local content server.
// An address must be http:// or https:// with a host and no query; a bad one is logged as an error
// and skipped, so the next source (at last the default) stands.
#include <string>

#include "platform/core/Engine.h"

enum class SettingSource { CommandLine, Environment, ConfigFile, Default };

enum class ServiceAddress { Content, Version, Weather };

class ServiceSettings : public EngineService {
public:
    static constexpr const char* kDefaultContentUrl = "http://127.0.0.1:8642/QKAR";
    static constexpr const char* kDefaultVersionUrl = "http://127.0.0.1:8642";
    static constexpr const char* kDefaultWeatherUrl = "http://127.0.0.1:8642/";

    // Records the service options of the command line for every engine of this process; options it
    // does not know are left to the caller. Both "--content-url URL" and "--content-url=URL" work.
    // A second call replaces what the first recorded.
    static void Configure(int argc, char** argv);
    // Forgets what Configure recorded (tests).
    static void ClearCommandLine();

    // The settings of the current engine, resolved on first use and again after Configure.
    static ServiceSettings& Current();
    // Reads every source again (after a change of the environment or the config file).
    void Reload();

    // Content base without a trailing "/", its path ending in "/QKAR".
    const std::string& contentUrl() { return Get(ServiceAddress::Content); }
    // Version service base without a trailing "/".
    const std::string& versionUrl() { return Get(ServiceAddress::Version); }
    // Weather service base, always ending in "/" (its paths are relative).
    const std::string& weatherUrl() { return Get(ServiceAddress::Weather); }
    const std::string& Get(ServiceAddress which);
    SettingSource SourceOf(ServiceAddress which);

    // The config file this engine reads: $GLOBE_CONFIG or {persistentDataPath}/globe.conf.
    static std::string ConfigFilePath();
    // Checks and normalises an address for `which`; false with `why` set when it is not usable.
    static bool NormaliseAddress(ServiceAddress which, const std::string& text, std::string& out,
                                 std::string& why);

private:
    void EnsureResolved();
    void Resolve();

    struct Value {
        std::string url;
        SettingSource source = SettingSource::Default;
    };
    Value m_values[3];
    bool m_resolved = false;
    unsigned m_commandLineGeneration = 0;
};
