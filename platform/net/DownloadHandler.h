#pragma once
// Where a web request's body goes. The request calls the receiving virtuals on the main thread in
// the frame step, in order: ReceiveContentLengthHeader once the length is known, ReceiveData for
// every block (at most receiveBufferSize() bytes each, when that is not 0), ReceiveDataEnd after
// the last block a frame step delivered, CompleteContent once the whole response has arrived
// (also for an HTTP error status; not after a transport failure, a time-out or an abort).
//
// A handler that must write as data arrives (a file) gives the request a Writer instead; the
// writer runs on the network thread and ReceiveData is then not called.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WebRequest;

class DownloadHandler {
public:
    // Runs on the network thread; owned by the transfer, never touched by the main thread.
    class Writer {
    public:
        virtual ~Writer() = default;
        virtual bool Open(std::string& error) = 0;
        virtual bool Write(const uint8_t* data, size_t size, std::string& error) = 0;
        // `succeeded`: the whole response arrived with a status below 400.
        virtual void Close(bool succeeded) = 0;
    };

    explicit DownloadHandler(size_t receiveBufferSize = 0) : m_receiveBufferSize(receiveBufferSize) {}
    virtual ~DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    // True once the request that fed this handler has ended.
    bool isDone() const { return m_done; }
    // The body kept in memory; empty for handlers that do not keep it.
    virtual const std::vector<uint8_t>& data() const;
    virtual std::string text() const;
    size_t receiveBufferSize() const { return m_receiveBufferSize; }

protected:
    // false aborts the request with a data processing error.
    virtual bool ReceiveData(const uint8_t* /*data*/, size_t /*size*/) { return true; }
    // The blocks that had arrived by this frame step are all delivered: the moment to push out
    // what ReceiveData buffered, rather than a write per block. false aborts as ReceiveData does.
    virtual bool ReceiveDataEnd() { return true; }
    virtual void ReceiveContentLengthHeader(uint64_t /*contentLength*/) {}
    virtual void CompleteContent() {}
    // What the request reports as its download progress; by default received / announced length.
    virtual float GetProgress() const;
    virtual std::unique_ptr<Writer> CreateWriter() { return nullptr; }

    uint64_t receivedLength() const { return m_received; }
    int64_t announcedLength() const { return m_announced; }

private:
    friend class WebRequest;

    size_t m_receiveBufferSize;
    bool m_done = false;
    uint64_t m_received = 0;
    int64_t m_announced = -1;
};
