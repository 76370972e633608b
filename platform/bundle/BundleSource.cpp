/*
 * Serves byte ranges of an archive from an open file or from memory. A range must fit whole within
 * the size, or the read fails. The file's size is taken once, at opening, and pread is given its
 * offset, so reads share no file position.
 */
#include "platform/bundle/BundleSource.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<FileBundleSource> FileBundleSource::Open(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return nullptr;
    }
    return std::shared_ptr<FileBundleSource>(new FileBundleSource(fd, static_cast<uint64_t>(st.st_size)));
}

FileBundleSource::~FileBundleSource() {
    if (m_fd >= 0) ::close(m_fd);
}

bool FileBundleSource::ReadAt(uint64_t offset, void* out, size_t size) {
    // The subtraction cannot wrap once the first test has passed, while offset + size could wrap
    // to a small number and be accepted.
    if (offset > m_size || size > m_size - offset) return false;
    auto* dst = static_cast<char*>(out);
    while (size > 0) {
        ssize_t n = ::pread(m_fd, dst, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended early, as when it was shortened after opening.
        if (n <= 0) return false;
        dst += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool MemoryBundleSource::ReadAt(uint64_t offset, void* out, size_t size) {
    if (offset > m_bytes.size() || size > m_bytes.size() - offset) return false;
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (size > 0) std::memcpy(out, m_bytes.data() + offset, size);
    return true;
}
