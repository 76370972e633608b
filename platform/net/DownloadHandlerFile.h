#pragma once
// Writes the body to a file as it arrives, on the network thread (not paced by the frame rate).
// The file is created (parent folders too) when the transfer starts, or appended to with `append`.
// A transfer that fails keeps what was written, so a later request can resume it with a Range
// header; set removeFileOnAbort (read when the request is sent) to delete the file instead when
// the request does not succeed.
#include <string>

#include "platform/net/DownloadHandler.h"

class DownloadHandlerFile : public DownloadHandler {
public:
    explicit DownloadHandlerFile(std::string path, bool append = false);

    const std::string& path() const { return m_path; }
    bool append() const { return m_append; }
    bool removeFileOnAbort = false;

protected:
    std::unique_ptr<Writer> CreateWriter() override;

private:
    std::string m_path;
    bool m_append;
};
