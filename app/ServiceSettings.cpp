/*
 * Picks a base address for each of three remote services and hands it out by ServiceAddress.
 * Configure parses the command line into one process-wide store and raises its generation number.
 * Each engine's instance remembers the generation it last resolved against, so Get, SourceOf and
 * Current resolve again by themselves after Configure, while a changed environment or config file
 * needs Reload. Resolve gathers the texts from the sources in order of precedence and passes them
 * through NormaliseAddress until one is accepted.
 */
#include "app/ServiceSettings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include "app/Utility.h"
#include "platform/core/Application.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Debug.h"

namespace {

struct AddressInfo {
    const char* key;  // config file key; the option is "--" + key
    const char* env;  // environment variable
    const char* fallback;
};

// Indexed by the numeric value of ServiceAddress, so the rows must stay in the enum's order:
// Content, Version, Weather.
const AddressInfo kAddresses[] = {
    {"content-url", "GLOBE_CONTENT_URL", ServiceSettings::kDefaultContentUrl},
    {"version-url", "GLOBE_VERSION_URL", ServiceSettings::kDefaultVersionUrl},
    {"weather-url", "GLOBE_WEATHER_URL", ServiceSettings::kDefaultWeatherUrl},
};

const AddressInfo& Info(ServiceAddress which) {
    return kAddresses[static_cast<int>(which)];
}

// What Configure recorded. Process-wide on purpose: the command line exists once per process, while
// each engine resolves its own settings from it.
struct CommandLineStore {
    std::map<std::string, std::string> values;  // config key -> text
    // Compared only for equality with the number an engine remembers; raise it whenever values
    // changes, or engines keep their old addresses.
    unsigned generation = 1;
};

CommandLineStore& Store() {
    static CommandLineStore store;
    return store;
}

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Reads `key = value` lines; unknown keys and malformed lines are logged and skipped.
std::map<std::string, std::string> ReadConfigFile(const std::string& path, bool mustExist) {
    std::map<std::string, std::string> out;
    // Binary mode leaves line ends untouched; the '\r' of a Windows line end is removed by Trim
    // below.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Only a file named by GLOBE_CONFIG has to exist; the one in the data folder is optional.
        if (mustExist) Debug::LogError("[ServiceSettings] " + path + ": cannot open the config file");
        return out;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before lines are skipped, so blank and comment lines keep the reported numbers
        // in step with the file.
        ++number;
        std::string text = Utility::Trim(line);
        // '#' marks a comment only at the start of a line. After a value it stays part of the
        // text, and NormaliseAddress then rejects it as a fragment.
        if (text.empty() || text[0] == '#') continue;
        size_t eq = text.find('=');
        if (eq == std::string::npos) {
            Debug::LogError("[ServiceSettings] " + path + " line " + std::to_string(number) +
                            ": expected 'key = value', got '" + text + "'");
            continue;
        }
        std::string key = Utility::Trim(text.substr(0, eq));
        std::string value = Utility::Trim(text.substr(eq + 1));
        bool known = false;
        for (auto& a : kAddresses) known = known || key == a.key;
        if (!known) {
            Debug::LogWarning("[ServiceSettings] " + path + " line " + std::to_string(number) +
                              ": unknown key '" + key + "'");
            continue;
        }
        // A repeated key keeps its last line. An empty value is stored too and is later rejected
        // with an error, not treated as absent.
        out[key] = value;
    }
    return out;
}

}  // namespace

void ServiceSettings::Configure(int argc, char** argv) {
    CommandLineStore& store = Store();
    store.values.clear();
    ++store.generation;
    CommandLine line;
    for (auto& a : kAddresses) {
        std::string option = std::string("--") + a.key;
        // The handler may hold a reference to the store and a bare key pointer because both have
        // static lifetime.
        line.Option(
            option, 1, "URL: the service's base address",
            [&store, key = a.key](const std::vector<std::string>& values) {
                store.values[key] = values[0];
                return std::string();
            },
            option + " needs an address");
    }
    std::string error;
    // A parse error ends in the log, since Configure returns nothing; values recorded before it
    // stay in the store.
    if (!line.Parse(argc, argv, error)) Debug::LogError("[ServiceSettings] " + error);
}

void ServiceSettings::ClearCommandLine() {
    Store().values.clear();
    ++Store().generation;
}

ServiceSettings& ServiceSettings::Current() {
    ServiceSettings& s = Engine::Current().Service<ServiceSettings>();
    s.EnsureResolved();
    return s;
}

void ServiceSettings::Reload() {
    // Only marks the values stale; the sources are read at the next access.
    m_resolved = false;
}

// The reference points into m_values, and a later Resolve overwrites that string, so copy it to
// keep an address across Configure or Reload.
const std::string& ServiceSettings::Get(ServiceAddress which) {
    EnsureResolved();
    return m_values[static_cast<int>(which)].url;
}

SettingSource ServiceSettings::SourceOf(ServiceAddress which) {
    EnsureResolved();
    return m_values[static_cast<int>(which)].source;
}

std::string ServiceSettings::ConfigFilePath() {
    if (const char* env = std::getenv("GLOBE_CONFIG"); env && *env) return env;
    const std::string& data = Application::persistentDataPath();
    if (data.empty()) return "";
    return data + "/globe.conf";
}

bool ServiceSettings::NormaliseAddress(ServiceAddress which, const std::string& text, std::string& out,
                                       std::string& why) {
    std::string url = Utility::Trim(text);
    size_t schemeEnd;
    if (StartsWithIgnoreCase(url, "http://")) {
        schemeEnd = 7;
    } else if (StartsWithIgnoreCase(url, "https://")) {
        schemeEnd = 8;
    } else {
        why = "not an http:// or https:// address";
        return false;
    }
    // The outer blanks are gone by now, so this finds inner ones. Without the cast, UTF-8 bytes
    // could be negative chars and count as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ') {
            why = "contains a blank or control character";
            return false;
        }
    if (url.find_first_of("?#") != std::string::npos) {
        why = "a base address takes no query or fragment";
        return false;
    }
    size_t pathStart = url.find('/', schemeEnd);
    std::string authority =
        url.substr(schemeEnd, pathStart == std::string::npos ? std::string::npos : pathStart - schemeEnd);
    // Drops user information for the checks only, the url keeps it; otherwise the colon in
    // "user:pw@h:81" would be taken for the port's.
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority;
    std::string port;
    bool hasPort = false;
    // Colons inside brackets belong to the host: "[::1]:81" gives host "::1" and port "81".
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) {
            why = "unclosed '[' in the host";
            return false;
        }
        host = authority.substr(1, close - 1);
        std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') {
                why = "unexpected text after the host";
                return false;
            }
            hasPort = true;
            port = rest.substr(1);
        }
    } else if (size_t colon = authority.find(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        hasPort = true;
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        why = "no host";
        return false;
    }
    // The five-digit limit is tested before atoi runs, so the number cannot overflow; 65535
    // passes, 0 and 65536 do not.
    if (hasPort && (!AllDigits(port) || port.size() > 5 || std::atoi(port.c_str()) == 0 ||
                    std::atoi(port.c_str()) > 65535)) {
        why = "bad port";
        return false;
    }
    if (which == ServiceAddress::Weather) {
        // Its paths are appended without a separator.
        if (url.back() != '/') url += '/';
    } else {
        while (url.size() > schemeEnd && url.back() == '/') url.pop_back();
    }
    out = url;
    return true;
}

void ServiceSettings::EnsureResolved() {
    if (m_resolved && m_commandLineGeneration == Store().generation) return;
    Resolve();
}

void ServiceSettings::Resolve() {
    // Marked resolved whatever the sources hold, so a rejected address is logged once per
    // resolution and not at each read.
    m_resolved = true;
    m_commandLineGeneration = Store().generation;
    // Must stay the same test as in ConfigFilePath, because it decides whether a missing file is
    // an error.
    bool configFromEnv = std::getenv("GLOBE_CONFIG") && *std::getenv("GLOBE_CONFIG");
    std::string configPath = ConfigFilePath();
    std::map<std::string, std::string> file;
    if (!configPath.empty()) file = ReadConfigFile(configPath, configFromEnv);

    // The count has to match ServiceAddress, kAddresses and m_values.
    for (int i = 0; i < 3; ++i) {
        auto which = static_cast<ServiceAddress>(i);
        const AddressInfo& info = Info(which);
        struct Candidate {
            SettingSource source;
            std::string origin;
            const std::string* text;
        };
        // Declared outside the `if` because a candidate keeps a pointer to it.
        std::string envText;
        const char* env = std::getenv(info.env);
        if (env) envText = env;
        std::vector<Candidate> candidates;
        if (auto it = Store().values.find(info.key); it != Store().values.end())
            candidates.push_back({SettingSource::CommandLine, std::string("--") + info.key, &it->second});
        // An empty variable counts as unset and is passed over silently, unlike an empty option or
        // file value.
        if (env && *env) candidates.push_back({SettingSource::Environment, info.env, &envText});
        if (auto it = file.find(info.key); it != file.end())
            candidates.push_back({SettingSource::ConfigFile, configPath + " " + info.key, &it->second});

        Value value;
        std::string unused;
        // The default takes the same path, so it gets the same trailing-slash form as a configured
        // address.
        NormaliseAddress(which, info.fallback, value.url, unused);
        // The order of the pushes above is the precedence; the first accepted text ends the
        // search.
        for (auto& c : candidates) {
            std::string url, why;
            if (NormaliseAddress(which, *c.text, url, why)) {
                value = {url, c.source};
                break;
            }
            Debug::LogError("[ServiceSettings] " + c.origin + ": rejected '" + *c.text + "': " + why);
        }
        // Only warns: the address is used all the same. A typed "/QKAR/" passes, as its slash is
        // already gone.
        if (which == ServiceAddress::Content && value.source != SettingSource::Default) {
            std::string tail = value.url.size() >= 5 ? value.url.substr(value.url.size() - 5) : "";
            if (tail != "/QKAR")
                Debug::LogWarning("[ServiceSettings] content address '" + value.url +
                                  "' does not end in /QKAR; bundles are fetched below it as given");
        }
        m_values[i] = value;
    }
}
