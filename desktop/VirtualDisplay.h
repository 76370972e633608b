#pragma once
// Test support: runs a command in a virtual display of its own (Xvfb, 1280x720). Each attempt looks
// for a free display from a number of its own, so runs that start at once on a busy machine do not
// both take the first free one; when the window still could not open (the display was taken
// between the check and the start), it tries again on another number.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

// `command` gets the start of the command line ("xvfb-run ... ") and writes the program's output
// to `logFile`; answers the exit status and the log of the last attempt.
inline int RunInVirtualDisplay(const std::function<std::string(const std::string& display)>& command,
                               const std::filesystem::path& logFile, std::string& log) {
    int status = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string display = "xvfb-run -n " + std::to_string(100 + getpid() % 400 * 8 + attempt * 3203) +
                              " -a -s '-screen 0 1280x720x24' ";
        status = std::system(command(display).c_str());
        std::ifstream in(logFile, std::ios::binary);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (log.find("cannot start SDL video") == std::string::npos) break;
    }
    return status;
}
