/*
 * Creates the parent folder, then writes the bytes through an atomic write that skips syncing to
 * disk.
 */
#include "tools/globe-content/puzzle/GameFile.h"

#include "platform/core/AtomicFile.h"

bool PutGameFile(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // A failure here is not reported on its own; the write below decides the outcome.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string why;
    if (WriteFileAtomic(path.string(), bytes, Durability::NoSync, why)) return true;
    error = path.string() + ": cannot be written: " + why;
    return false;
}
