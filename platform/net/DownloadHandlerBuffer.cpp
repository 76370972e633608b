#include "platform/net/DownloadHandlerBuffer.h"

bool DownloadHandlerBuffer::ReceiveData(const uint8_t* data, size_t size) {
    m_data.insert(m_data.end(), data, data + size);
    return true;
}

void DownloadHandlerBuffer::ReceiveContentLengthHeader(uint64_t contentLength) {
    // Grow once instead of doubling all the way; a lying server only costs a larger reserve.
    constexpr uint64_t kMaxReserve = 64u << 20;
    m_data.reserve(static_cast<size_t>(contentLength < kMaxReserve ? contentLength : kMaxReserve));
}
