#pragma once
// Runs one of the content tool's commands in the test's own process, with what it says on stderr.
#include <gtest/gtest.h>

#include <string>
#include <vector>

template <typename Command>
int RunCommand(Command command, const std::vector<std::string>& args, std::string& said) {
    testing::internal::CaptureStderr();
    int code = command(args);
    said = testing::internal::GetCapturedStderr();
    return code;
}
