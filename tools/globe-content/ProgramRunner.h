#pragma once
// Runs a helper program (espeak-ng, rsvg-convert) from an argument vector, never through a shell,
// with its output thrown away, and waits for it.
#include <string>
#include <vector>

class ProgramRunner {
public:
    // True when the program ran and exited with 0. False with `error` saying why it could not
    // start ("cannot be started (...)") or how it ended.
    static bool Run(const std::vector<std::string>& args, std::string& error);
};
