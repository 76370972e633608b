/*
 * Gathers the bytes in a local string and moves them over at the end, so an early return cannot
 * touch `out`.
 */
#include "platform/core/WholeFile.h"

#include <fstream>
#include <iterator>

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string& error) {
    // Binary mode keeps \r\n pairs intact on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    out = std::move(bytes);
    return true;
}
