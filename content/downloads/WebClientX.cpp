/*
 * Sets the inherited time-out at construction, before a request can be started.
 */
#include "content/downloads/WebClientX.h"

WebClientX::WebClientX() {
    Timeout = kTimeoutMs;
}
