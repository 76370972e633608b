/*
 * Reads a file whole, replacing the reader's own error with one naming the path.
 */
#include "tools/globe-content/InputFile.h"

#include "platform/core/WholeFile.h"

bool ReadInputFile(const std::string& path, std::string& out, std::string& error) {
    if (ReadWholeFile(path, out, error)) return true;
    error = path + ": cannot be read";
    return false;
}
