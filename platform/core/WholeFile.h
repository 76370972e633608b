#pragma once
// Reading a whole file into memory, bytes as they are.
#include <filesystem>
#include <string>

// False with `error` "cannot open the file" or "cannot read the file" (the caller names the file
// as it wants); `out` is then left as it was.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string& error);
