#pragma once
// Reading one of the content tool's input files (a Debian data file, a font) whole.
#include <string>

// False with `error` "PATH: cannot be read".
bool ReadInputFile(const std::string& path, std::string& out, std::string& error);
