#pragma once
// Streams one bundle download into "{target}.abtmp" and, once the whole response is in, moves it
// over the target file. Blocks arrive on the main thread in the frame step, 4096 bytes at most.
// They are written through a file buffer that is flushed once the frame step has delivered them
// all, so the partial file always holds a prefix of the body that a resume can continue, at the
// cost of one write per frame instead of one per block.
//
// The handler reads its request's status before writing anything:
//   - 200: written from the start; when it was meant to append (a resumed download whose server
//     ignored the Range), the partial file is started over instead of appended to;
//   - 206: appended when Content-Range starts at the partial file's length; otherwise nothing is
//     written, the request is stopped and restartRequested() asks the owner for a fresh download;
//   - 416 to a resume: when its Content-Range "bytes */N" gives the partial file's length, the
//     partial file is complete and is moved over the target as it is; otherwise as a wrong 206;
//   - anything else: the body is not written and the partial file is removed at the end.
// A response announcing more bytes than the disk has free is refused before its first byte.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/DownloadHandlerScript.h"

class AssetBundle;
class WebRequest;

class AssetBundleDownloadHandler : public DownloadHandlerScript {
public:
    static constexpr size_t kBufferSize = 4096;
    // The partial file's write buffer, held only while blocks arrive.
    static constexpr size_t kFileBufferSize = 128 * 1024;

    // With `append` the partial file is continued, otherwise an old one is deleted and a new one
    // created (folders too).
    AssetBundleDownloadHandler(std::string targetFilePath, uint32_t crc, bool append);
    ~AssetBundleDownloadHandler() override;

    std::string targetFilePath;
    std::string tmp;                // targetFilePath + ".abtmp"
    int64_t totalLength = 0;        // announced by the server for this response
    uint64_t downloadedLength = 0;  // received in this response
    uint32_t crc = 0;
    std::function<void()> OnDownloadCompleted;  // after the whole response, written or not
    std::function<void()> OnDownloading;        // before each block is written

    // The request this handler receives for; its status and headers decide what is written.
    void set_request(const std::shared_ptr<WebRequest>& request) { m_request = request; }

    // The archive opened from the target file, the first time it is asked for; null when it
    // does not open.
    std::shared_ptr<AssetBundle> assetBundle();
    // Closes the partial file and lets go of the callbacks.
    void Dispose();

    // Why the handler stopped the download ("" while it has not): no room, a file that cannot be
    // written, a range that does not continue the partial file.
    const std::string& error() const { return m_error; }
    // The response went to the file (a status of 200, or 206 at the right place).
    bool accepted() const { return m_verdict == Verdict::Accept; }
    // The response's status was not one that carries the bundle.
    bool statusRefused() const { return m_verdict == Verdict::Discard; }
    // A 206 that did not continue the partial file: the download has to start over.
    bool restartRequested() const { return m_verdict == Verdict::WrongRange; }
    // A 416 showed that the partial file already held the whole bundle.
    bool completedPartial() const { return m_verdict == Verdict::Complete; }
    // A 200 answered the Range request, so the partial file was started over.
    bool restartedPartial() const { return m_restartedPartial; }
    long responseCode() const { return m_responseCode; }
    bool append() const { return m_append; }
    uint64_t resumeFrom() const { return m_resumeFrom; }

protected:
    bool ReceiveData(const uint8_t* data, size_t size) override;
    bool ReceiveDataEnd() override;
    void ReceiveContentLengthHeader(uint64_t contentLength) override;
    void CompleteContent() override;
    float GetProgress() const override;

private:
    enum class Verdict { Unknown, Accept, Discard, WrongRange, Complete };

    void Classify();
    bool OpenPartial(bool append);
    // Closes the partial file; false (m_error set) when buffered bytes could not be written.
    bool Close();
    // Records a failed write of the partial file and closes it.
    bool WriteFailed();

    std::FILE* m_fileStream = nullptr;
    // The partial file's buffer, set on the stream before its first write.
    std::unique_ptr<char[]> m_fileBuffer;
    bool m_streamBuffered = false;
    std::weak_ptr<WebRequest> m_request;
    Verdict m_verdict = Verdict::Unknown;
    long m_responseCode = 0;
    bool m_append = false;
    bool m_restartedPartial = false;
    uint64_t m_resumeFrom = 0;
    std::string m_error;
    bool m_bundleTried = false;
    std::shared_ptr<AssetBundle> m_bundle;
};
