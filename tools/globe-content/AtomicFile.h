#pragma once
// Whole-file writes that a reader never sees half done.
#include <string>

// Writes `bytes` to a temporary file beside `path` and renames it over `path` (mode 0644). False
// with `error` naming the path; `path` is then unchanged.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
