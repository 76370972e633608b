#pragma once
// Base of streaming handlers written by the app: override ReceiveData, ReceiveContentLengthHeader,
// CompleteContent and GetProgress. They run on the main thread in the frame step, every block in
// order and no block larger than the receive buffer. Data is not paced by that buffer: every block
// that arrived since the last frame is delivered in the next frame step.
#include "platform/net/DownloadHandler.h"

class DownloadHandlerScript : public DownloadHandler {
public:
    explicit DownloadHandlerScript(size_t receiveBufferSize = 4096)
        : DownloadHandler(receiveBufferSize == 0 ? 4096 : receiveBufferSize) {}
};
