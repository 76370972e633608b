/*
 * Writes bytes to a uniquely named temporary file, flushes it with fsync and lets one rename take
 * over the destination name. A failure before the rename removes the temporary file and leaves the
 * destination untouched.
 */
#include "tools/globe-content/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    std::string tmpl = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        error = path + ": cannot create a temporary file: " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        // The call may accept only part of the data, so done moves on by n and the rest is offered
        // again.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    int saved = ok ? 0 : errno;
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ::chmod(tmpl.c_str(), 0644);
    if (ok && std::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        error = path + ": cannot write: " + std::strerror(saved ? saved : errno);
        ::unlink(tmpl.c_str());
        return false;
    }
    return true;
}
