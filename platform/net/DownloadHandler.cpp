/*
 * Supplies the defaults for handlers that keep no body, and the progress fraction.
 */
#include "platform/net/DownloadHandler.h"

const std::vector<uint8_t>& DownloadHandler::data() const {
    static const std::vector<uint8_t> empty;
    return empty;
}

std::string DownloadHandler::text() const {
    return {};
}

// An unknown (-1) or zero length gives 0; 50 of 200 bytes gives 0.25, and 250 of 200 is capped at
// 1.
float DownloadHandler::GetProgress() const {
    if (m_announced <= 0) return 0;
    return m_received >= static_cast<uint64_t>(m_announced) ? 1.0f
                                                            : static_cast<float>(m_received) / m_announced;
}
