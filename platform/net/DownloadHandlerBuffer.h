/*
 * Appends incoming blocks to one vector, which data() exposes by reference and text() copies.
 */
#pragma once
// Keeps the body in memory; the default handler of WebRequest::Get.
#include "platform/net/DownloadHandler.h"

class DownloadHandlerBuffer : public DownloadHandler {
public:
    DownloadHandlerBuffer() = default;

    const std::vector<uint8_t>& data() const override { return m_data; }
    // Copies byte for byte without decoding, so zero bytes stay in the string.
    std::string text() const override { return std::string(m_data.begin(), m_data.end()); }

protected:
    bool ReceiveData(const uint8_t* data, size_t size) override;
    void ReceiveContentLengthHeader(uint64_t contentLength) override;

private:
    std::vector<uint8_t> m_data;
};
