#pragma once
// Where a bundle reader gets its bytes: a file read with pread (so several assets can be read
// without a shared file position), or bytes in memory. A reader asks only for the header, the
// table of contents and the assets it loads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BundleSource {
public:
    virtual ~BundleSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly `size` bytes at `offset`; false when they are not all there.
    virtual bool ReadAt(uint64_t offset, void* out, size_t size) = 0;
};

class FileBundleSource : public BundleSource {
public:
    // Null with `error` set when the file cannot be opened.
    static std::shared_ptr<FileBundleSource> Open(const std::string& path, std::string& error);
    ~FileBundleSource() override;
    FileBundleSource(const FileBundleSource&) = delete;
    FileBundleSource& operator=(const FileBundleSource&) = delete;

    uint64_t Size() const override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t size) override;

private:
    FileBundleSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    int m_fd = -1;
    uint64_t m_size = 0;
};

class MemoryBundleSource : public BundleSource {
public:
    explicit MemoryBundleSource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    uint64_t Size() const override { return m_bytes.size(); }
    bool ReadAt(uint64_t offset, void* out, size_t size) override;
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};
