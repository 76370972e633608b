#pragma once
// Header maps of requests and responses: names compare without regard to case, as HTTP wants.
#include <map>
#include <string>

#include "platform/core/AsciiCase.h"

using HttpHeaders = std::map<std::string, std::string, IgnoreCaseLess>;
