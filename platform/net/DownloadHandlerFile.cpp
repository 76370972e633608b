#include "platform/net/DownloadHandlerFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FileWriter : public DownloadHandler::Writer {
public:
    FileWriter(std::string path, bool append, bool removeOnFailure)
        : m_path(std::move(path)), m_append(append), m_removeOnFailure(removeOnFailure) {}
    // A writer let go of while its file is open never saw the transfer complete (it was stopped
    // before its end): that counts as a failure.
    ~FileWriter() override { Close(false); }

    bool Open(std::string& error) override {
        std::error_code ec;
        fs::path parent = fs::path(m_path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        m_file = std::fopen(m_path.c_str(), m_append ? "ab" : "wb");
        if (!m_file) {
            error = "Cannot open " + m_path + ": " + std::strerror(errno);
            return false;
        }
        std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
        return true;
    }

    bool Write(const uint8_t* data, size_t size, std::string& error) override {
        // Buffered: the file always holds a prefix of the body, so a resume from its length is right
        // even when the last buffer was lost with the process.
        if (std::fwrite(data, 1, size, m_file) != size) {
            error = "Cannot write " + m_path + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    void Close(bool succeeded) override {
        if (!m_file) return;  // never opened: leave whatever is there alone
        if (std::fclose(m_file) != 0) succeeded = false;
        m_file = nullptr;
        if (!succeeded && m_removeOnFailure) {
            std::error_code ec;
            fs::remove(m_path, ec);
        }
    }

private:
    std::string m_path;
    bool m_append;
    bool m_removeOnFailure;
    std::FILE* m_file = nullptr;
};

}  // namespace

DownloadHandlerFile::DownloadHandlerFile(std::string path, bool append)
    : m_path(std::move(path)), m_append(append) {}

std::unique_ptr<DownloadHandler::Writer> DownloadHandlerFile::CreateWriter() {
    return std::make_unique<FileWriter>(m_path, m_append, removeFileOnAbort);
}
