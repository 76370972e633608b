/*
 * Receives a bundle into a partial file and moves it over the target when the response is
 * complete. Classify turns the status and Content-Range into one verdict, which then decides
 * whether blocks are written, the partial file is kept, moved or removed, or the request is
 * stopped. The first callback to arrive, whether length, data or completion, triggers it. m_error
 * is the second shared state: once set, no further block is written and no file is moved.
 */
#include "content/bundles/AssetBundleDownloadHandler.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "content/cache/ABCache.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/core/Debug.h"
#include "platform/net/WebRequest.h"

namespace fs = std::filesystem;

namespace {

// The first byte position of "bytes 1000-4999/5000"; -1 when the text is not of that form.
int64_t ContentRangeStart(const std::string& value) {
    size_t at = value.find_first_not_of(' ');
    if (at == std::string::npos || value.compare(at, 6, "bytes ") != 0) return -1;
    at = value.find_first_not_of(' ', at + 6);
    if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(value[at]))) return -1;
    int64_t start = 0;
    for (; at < value.size() && std::isdigit(static_cast<unsigned char>(value[at])); ++at) {
        // Keeps the next step within int64_t: a value up to (INT64_MAX - 9) / 10, times ten plus a
        // digit of at most 9, cannot overflow.
        if (start > (INT64_MAX - 9) / 10) return -1;
        start = start * 10 + (value[at] - '0');
    }
    // The dash must follow the digits: "bytes 1000-4999/5000" gives 1000, while "bytes 1000" gives
    // -1.
    return at < value.size() && value[at] == '-' ? start : -1;
}

// N of "bytes */N", the answer to a range past the end; -1 when the text is not of that form.
int64_t UnsatisfiedRangeLength(const std::string& value) {
    size_t at = value.find_first_not_of(' ');
    if (at == std::string::npos || value.compare(at, 8, "bytes */") != 0) return -1;
    at += 8;
    if (at >= value.size()) return -1;
    int64_t length = 0;
    for (; at < value.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(value[at]))) return -1;
        if (length > (INT64_MAX - 9) / 10) return -1;
        length = length * 10 + (value[at] - '0');
    }
    return length;
}

}  // namespace

// The parameter has been moved from by the time tmp is built, so tmp reads the member through
// this->; targetFilePath must stay declared before tmp.
AssetBundleDownloadHandler::AssetBundleDownloadHandler(std::string targetFilePath, uint32_t crc, bool append)
    : DownloadHandlerScript(kBufferSize),
      targetFilePath(std::move(targetFilePath)),
      tmp(this->targetFilePath + ABCache::kPartialSuffix),
      crc(crc),
      m_append(append) {
    std::error_code ec;
    if (append) {
        // Measured before the file is opened, since this length is what the server's range is
        // checked against. A missing partial file sets ec and counts as 0 bytes.
        uintmax_t size = fs::file_size(tmp, ec);
        m_resumeFrom = ec ? 0 : size;
    } else {
        fs::remove(tmp, ec);
    }
    OpenPartial(append);
}

AssetBundleDownloadHandler::~AssetBundleDownloadHandler() {
    Close();
}

bool AssetBundleDownloadHandler::OpenPartial(bool append) {
    Close();
    std::error_code ec;
    fs::path parent = fs::path(tmp).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    // "ab" keeps the existing bytes and writes after them; "wb" empties the file.
    m_fileStream = std::fopen(tmp.c_str(), append ? "ab" : "wb");
    if (!m_fileStream) {
        m_error = "cannot open " + tmp + ": " + std::strerror(errno);
        Debug::LogError("[AssetBundleDownloadHandler] " + m_error);
        return false;
    }
    // The buffer setting belongs to a stream, so a newly opened one needs its own setvbuf call
    // before its first write.
    m_streamBuffered = false;
    return true;
}

bool AssetBundleDownloadHandler::Close() {
    if (!m_fileStream) return true;
    // fclose still writes out what the buffer holds, so the buffer may be freed only after it.
    bool ok = std::fclose(m_fileStream) == 0;
    m_fileStream = nullptr;
    m_fileBuffer.reset();
    // An earlier error is kept, as it is the cause of the stop.
    if (!ok && m_error.empty()) {
        m_error = "cannot write " + tmp + ": " + std::strerror(errno);
        Debug::LogError("[AssetBundleDownloadHandler] " + m_error);
    }
    return ok;
}

bool AssetBundleDownloadHandler::WriteFailed() {
    // The message is built before fclose, which may change errno.
    m_error = "cannot write " + tmp + ": " + std::strerror(errno);
    Debug::LogError("[AssetBundleDownloadHandler] " + m_error);
    if (m_fileStream) std::fclose(m_fileStream);
    m_fileStream = nullptr;
    m_fileBuffer.reset();
    return false;
}

// Decides once per response; later calls return at once, so every callback can call it first.
void AssetBundleDownloadHandler::Classify() {
    if (m_verdict != Verdict::Unknown) return;
    std::shared_ptr<WebRequest> request = m_request.lock();
    // Without a request to ask, the body is taken as it comes.
    m_responseCode = request ? request->responseCode() : 200;
    if (m_responseCode == 200) {
        m_verdict = Verdict::Accept;
        if (m_append && m_resumeFrom > 0) {
            // The server sent the whole file: appending it would double the start.
            m_restartedPartial = true;
            // Reopening with "wb" drops the old bytes. If that fails, m_error is set and
            // ReceiveData refuses the first block.
            OpenPartial(false);
        }
        return;
    }
    if (m_responseCode == 206) {
        int64_t start = ContentRangeStart(request->GetResponseHeader("Content-Range"));
        // With 1000 bytes on disk, "bytes 1000-4999/5000" is accepted and "bytes 0-4999/5000" is
        // not. A download that does not append accepts only a start of 0.
        uint64_t expected = m_append ? m_resumeFrom : 0;
        if (start >= 0 && static_cast<uint64_t>(start) == expected) {
            m_verdict = Verdict::Accept;
            return;
        }
        m_verdict = Verdict::WrongRange;
        m_error = "206: Content-Range \"" + request->GetResponseHeader("Content-Range") +
                  "\" does not continue the " + std::to_string(expected) + " bytes of " + tmp;
        return;
    }
    if (m_responseCode == 416 && m_append) {
        std::string range = request->GetResponseHeader("Content-Range");
        int64_t length = UnsatisfiedRangeLength(range);
        if (length >= 0 && static_cast<uint64_t>(length) == m_resumeFrom) {
            // The partial file was complete already (the last run ended before moving it).
            m_verdict = Verdict::Complete;
            return;
        }
        m_verdict = Verdict::WrongRange;
        m_error = "416: Content-Range \"" + range + "\" does not fit the " + std::to_string(m_resumeFrom) +
                  " bytes of " + tmp;
        return;
    }
    // Other statuses end here, including a 416 to a download that was not appending. m_error stays
    // empty, so statusRefused() is what tells the owner.
    m_verdict = Verdict::Discard;
}

void AssetBundleDownloadHandler::ReceiveContentLengthHeader(uint64_t contentLength) {
    Classify();
    totalLength = static_cast<int64_t>(contentLength);
    // The length is recorded for any verdict, but only a body that will be written needs disk
    // space.
    if (m_verdict != Verdict::Accept || !m_error.empty()) return;
    std::error_code ec;
    fs::space_info space = fs::space(fs::path(tmp).parent_path(), ec);
    // When the free space cannot be read, ec is set and the download goes on; a full disk then
    // shows up as a failed write.
    if (!ec && space.available < contentLength) {
        m_error = "not enough free disk space for " + targetFilePath + ": " + std::to_string(contentLength) +
                  " bytes announced, " + std::to_string(space.available) + " available";
        Debug::LogError("[AssetBundleDownloadHandler] " + m_error);
        Close();
        // A fresh file holds nothing worth keeping; a partial one can still be resumed later.
        if (!m_append || m_restartedPartial) fs::remove(tmp, ec);
    }
}

bool AssetBundleDownloadHandler::ReceiveData(const uint8_t* data, size_t size) {
    Classify();
    // An error page is no bundle; a complete partial file takes nothing more.
    if (m_verdict == Verdict::Discard || m_verdict == Verdict::Complete) return true;
    // Covers a wrong range, a refused length and a failed open or write; returning false stops the
    // transfer.
    if (!m_error.empty()) return false;
    // Called before the count grows, so a listener reading downloadedLength does not yet see this
    // block.
    if (OnDownloading) OnDownloading();
    downloadedLength += size;
    if (!m_fileStream) {
        m_error = "the partial file " + tmp + " is not open";
        return false;
    }
    if (!m_streamBuffered) {
        // Set before the stream's first write, as the C library requires; only downloads that
        // are receiving hold a buffer.
        if (!m_fileBuffer) m_fileBuffer.reset(new char[kFileBufferSize]);
        std::setvbuf(m_fileStream, m_fileBuffer.get(), _IOFBF, kFileBufferSize);
        m_streamBuffered = true;
    }
    if (std::fwrite(data, 1, size, m_fileStream) != size) return WriteFailed();
    return true;
}

bool AssetBundleDownloadHandler::ReceiveDataEnd() {
    // Refused, completed or failed responses have nothing to flush, and their outcome is already
    // held in the verdict or in m_error.
    if (!m_fileStream || m_verdict != Verdict::Accept || !m_error.empty()) return true;
    if (std::fflush(m_fileStream) != 0) return WriteFailed();
    return true;
}

void AssetBundleDownloadHandler::CompleteContent() {
    // A response without a body may reach this point with no verdict yet.
    Classify();
    // A partial file whose last bytes did not reach the disk is no bundle.
    bool written = Close();
    std::error_code ec;
    // The file must be closed before the move, so that the target never appears with bytes still
    // in the buffer. After an error or a wrong range neither branch runs and the partial file
    // stays on disk.
    if ((m_verdict == Verdict::Accept || m_verdict == Verdict::Complete) && m_error.empty() && written) {
        if (fs::exists(tmp, ec)) {
            // A rename replaces the old file in one step: a reader sees the old or the new bundle.
            fs::rename(tmp, targetFilePath, ec);
            if (ec) {
                m_error = "cannot move " + tmp + " to " + targetFilePath + ": " + ec.message();
                Debug::LogError("[AssetBundleDownloadHandler] " + m_error);
            }
        }
    } else if (m_verdict == Verdict::Discard) {
        fs::remove(tmp, ec);
    }
    // Runs after failures too, so the listener has to look at error() and the verdict to learn the
    // outcome.
    if (OnDownloadCompleted) OnDownloadCompleted();
}

float AssetBundleDownloadHandler::GetProgress() const {
    // Without an announced length there is nothing to divide by. With one, 1000 of 4000 bytes give
    // 0.25, and the bytes already on disk before a resume are not counted.
    if (totalLength <= 0) return 0;
    return downloadedLength >= static_cast<uint64_t>(totalLength)
               ? 1.0f
               : static_cast<float>(downloadedLength) / static_cast<float>(totalLength);
}

std::shared_ptr<AssetBundle> AssetBundleDownloadHandler::assetBundle() {
    // One attempt is made and its result kept, null included. Ask only after CompleteContent has
    // moved the file, or the old target, or none, is what stays remembered.
    if (!m_bundleTried) {
        m_bundleTried = true;
        std::string error;
        m_bundle = AssetBundle::LoadFromFile(targetFilePath, crc, &error);
        if (!m_bundle) Debug::LogError("[AssetBundleDownloadHandler] " + targetFilePath + ": " + error);
    }
    return m_bundle;
}

// Clearing the callbacks also releases whatever they captured; the verdict, the error and an
// opened bundle remain readable.
void AssetBundleDownloadHandler::Dispose() {
    Close();
    OnDownloadCompleted = nullptr;
    OnDownloading = nullptr;
}
