/*
 * Sets a new client's Timeout to kTimeoutMs when it is constructed.
 */
#include "content/WebClientX.h"

WebClientX::WebClientX() {
    Timeout = kTimeoutMs;
}
