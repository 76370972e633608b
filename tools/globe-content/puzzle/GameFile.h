#pragma once
// Writes one file of the games' demo content, making its folder first.
#include <filesystem>
#include <string>

// False with `error` naming the path when it cannot be written.
bool PutGameFile(const std::filesystem::path& path, const std::string& bytes, std::string& error);
