#pragma once
// Why a JSON text does not parse: the parser's message and the byte offset where it gave up.
#include <cstddef>
#include <string>

struct JsonError {
    std::string message;  // empty when the text parses
    size_t position = 0;
};

JsonError FindJsonError(const std::string& text);
