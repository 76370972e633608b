#pragma once
// The engine log. Messages go to the subscribers of logMessageReceived and to standard error
// (when echo is on), unless logging is switched off. The last messages are kept for diagnostics.
#include <deque>
#include <functional>
#include <string>
#include <vector>

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Debug {
public:
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void Write(LogType type, const std::string& message);

    static bool logEnabled();
    static void set_logEnabled(bool on);
};

struct LogState {
    using Handler =
        std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;
    bool enabled = true;
    bool echo = false;  // copy messages to standard error
    std::vector<std::pair<int, Handler>> handlers;
    int nextHandlerId = 1;
    std::deque<std::string> recent;  // every message, kept whether or not logging is on
    static constexpr size_t kRecentMax = 200;

    int Subscribe(Handler h) {
        handlers.emplace_back(nextHandlerId, std::move(h));
        return nextHandlerId++;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers, [id](auto& p) { return p.first == id; });
    }
};
