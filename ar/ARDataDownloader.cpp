/*
 * Downloads a package to a file under a size limit and reports through callbacks. Download starts
 * the request, and Update must be called repeatedly, as it passes on progress and notices the end.
 * The limit is kept in two places: Update refuses an announced length that is too large, and the
 * writer counts the bytes that really arrive, which also covers a missing or wrong length.
 */
#include "ar/ARDataDownloader.h"

#include <utility>

#include "platform/net/DownloadHandlerFile.h"
#include "platform/net/WebRequest.h"

namespace {

// Refuses the body once it grows past the cap, on the network thread, before it reaches the disk.
class CappedWriter : public DownloadHandler::Writer {
public:
    CappedWriter(std::unique_ptr<DownloadHandler::Writer> inner, int64_t maxBytes)
        : m_inner(std::move(inner)), m_maxBytes(maxBytes) {}

    bool Open(std::string& error) override { return m_inner->Open(error); }
    bool Write(const uint8_t* data, size_t size, std::string& error) override {
        m_written += size;
        // A limit of zero or less means none, and is ruled out before the cast would turn a
        // negative into a huge number. With a limit of 100, chunks of 60 and 50 make 110: the
        // second is refused and only 60 bytes are passed on.
        if (m_maxBytes > 0 && m_written > static_cast<uint64_t>(m_maxBytes)) {
            error = "The package is larger than " + std::to_string(m_maxBytes) + " bytes";
            return false;
        }
        return m_inner->Write(data, size, error);
    }
    void Close(bool succeeded) override { m_inner->Close(succeeded); }

private:
    std::unique_ptr<DownloadHandler::Writer> m_inner;
    int64_t m_maxBytes;
    uint64_t m_written = 0;
};

}  // namespace

// The package file, capped; it goes again when the download does not succeed.
class PackageFileHandler : public DownloadHandlerFile {
public:
    PackageFileHandler(std::string path, int64_t maxBytes)
        : DownloadHandlerFile(std::move(path)), m_maxBytes(maxBytes) {
        removeFileOnAbort = true;
    }

    // While it is -1, Update's size test cannot trigger and Progress gives 0.
    int64_t announced = -1;  // the Content-Length, once known

protected:
    std::unique_ptr<Writer> CreateWriter() override {
        // Wraps the file writer of the base class, so the count is made before a chunk is handed
        // to the file.
        return std::make_unique<CappedWriter>(DownloadHandlerFile::CreateWriter(), m_maxBytes);
    }
    void ReceiveContentLengthHeader(uint64_t contentLength) override {
        announced = static_cast<int64_t>(contentLength);
    }

private:
    int64_t m_maxBytes;
};

ARDataDownloader::ARDataDownloader(std::string address, std::string path)
    : url(std::move(address)), packagePath(std::move(path)) {}

ARDataDownloader::~ARDataDownloader() {
    Cancel();
}

float ARDataDownloader::Progress(uint64_t received, int64_t total) {
    // An unknown or zero length gives 0 instead of a division by zero; 50 of 200 bytes give 0.25.
    if (total <= 0) return 0;
    return static_cast<float>(received) / static_cast<float>(total);
}

void ARDataDownloader::Download() {
    Cancel();
    receivedBytes = 0;
    // No real progress equals -1, so the first Update reports even a progress of 0.
    m_reported = -1;
    m_refusal.clear();
    m_handler = std::make_shared<PackageFileHandler>(packagePath, maxBytes);
    m_request = std::make_shared<WebRequest>(url, m_handler);
    m_request->timeout = timeout;
    m_request->stallTimeout = stallTimeout;
    m_request->SendWebRequest();
}

void ARDataDownloader::Cancel() {
    // Only a running request is aborted. Dropping it makes Update return at once, so a cancelled
    // download calls neither OnDownloaded nor OnFailed.
    if (m_request && !m_request->isDone()) m_request->Abort();
    m_request.reset();
    m_handler.reset();
}

void ARDataDownloader::Update() {
    if (!m_request) return;
    // Refused as soon as the length is known, rather than after the cap's worth of bytes.
    if (maxBytes > 0 && m_handler->announced > maxBytes && m_refusal.empty()) {
        // Keeping the reason makes the abort happen once, stops further progress reports, and lets
        // Finish report it in place of the request's own error.
        m_refusal = "The package announces " + std::to_string(m_handler->announced) + " bytes, more than " +
                    std::to_string(maxBytes);
        m_request->Abort();
    }
    receivedBytes = static_cast<int64_t>(m_request->downloadedBytes());
    float progress = Progress(m_request->downloadedBytes(), m_handler->announced);
    if (progress != m_reported && m_refusal.empty()) {
        m_reported = progress;
        if (auto onDownloading = OnDownloading) onDownloading(progress);
    }
    if (!m_request->isDone()) return;
    Finish(m_refusal.empty() ? m_request->error() : m_refusal);  // copied: Finish lets go of both
}

void ARDataDownloader::Finish(std::string error) {
    // Released before the callbacks, so one that calls Download again does not have its new
    // request cleared here.
    m_request.reset();
    m_handler.reset();
    // Copies: a callback may destroy this downloader.
    if (error.empty()) {
        std::string path = packagePath;
        if (auto onDownloaded = OnDownloaded) onDownloaded(path);
    } else if (auto onFailed = OnFailed) {
        onFailed(error);
    }
}
