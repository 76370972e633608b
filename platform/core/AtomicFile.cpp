/*
 * Fills a temporary file in the target's own folder, flushes it as far as the caller asked, closes
 * it and only then renames it over the target. Every step after the filling records its reason in
 * one place, and a single exit removes the temporary file if any of them failed.
 */
#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

std::string Errno() {
    return std::strerror(errno);
}

void SyncFolderOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    std::string ignored;
    // A bare file name has no parent part, so the current folder is flushed. The result is dropped
    // because the rename has already taken effect.
    SyncPath(dir.empty() ? "." : dir, ignored);
}

}  // namespace

bool SyncPath(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    // Read before close, which may change errno.
    if (!ok) error = Errno();
    if (fd >= 0) ::close(fd);
    return ok;
}

bool WriteFileAtomic(const std::string& path, const AtomicFileFill& fill, Durability durability,
                     std::string& error) {
    std::string tmp = path + ".tmp-XXXXXX";
    // Replaces the X's inside tmp, so tmp holds the real name for the rename or the removal.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot create a temporary file: " + Errno();
        return false;
    }
    // mkstemp makes the file private; what we write is ordinary content.
    ::fchmod(fd, 0644);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        error = path + ": cannot open the temporary file: " + Errno();
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    std::string why;
    // The callback must leave the file open, since it is flushed and closed here.
    bool ok = fill(file, why);
    // fflush comes first because fsync covers only what has left the stdio buffer.
    if (std::fflush(file) != 0 || (durability != Durability::NoSync && ::fsync(::fileno(file)) != 0)) {
        if (ok) why = "cannot write: " + Errno();
        ok = false;
    }
    // fclose stands first in the condition so that it also runs after a failure.
    if (std::fclose(file) != 0 && ok) {
        why = "cannot close the file: " + Errno();
        ok = false;
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        why = "cannot rename the temporary file: " + Errno();
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        error = path + ": " + why;
        return false;
    }
    if (durability == Durability::SyncFolder) SyncFolderOf(path);
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, Durability durability,
                     std::string& error) {
    return WriteFileAtomic(
        path,
        [bytes](std::FILE* file, std::string& why) {
            // Empty input succeeds: 0 bytes written equals 0 asked for.
            if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
            why = "cannot write: " + Errno();
            return false;
        },
        durability, error);
}
