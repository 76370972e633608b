#pragma once
// A stand-in for a program the app starts (a browser launcher): a shell script that writes down the
// arguments it was given, their count first, then one "[argument]" per line and "<end>".
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "testing/TestFiles.h"

// Writes the executable script `program` that records into `record`.
inline void WriteRecordingProgram(const std::filesystem::path& program, const std::filesystem::path& record) {
    std::string quoted = "'";
    for (char c : record.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    WriteFile(program,
              "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; echo '<end>'; } > " +
                  quoted + "\n");
    chmod(program.c_str(), 0755);
}

// The record once the program has finished writing it; empty text when that takes longer than
// `limitSeconds` (or the program never ran).
inline std::string WaitForRecord(const std::filesystem::path& record, double limitSeconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < end) {
        std::string text = ReadFile(record);
        if (text.find("<end>") != std::string::npos) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}
