#pragma once
// Why a JSON text does not parse: the parser's message and the byte offset where it gave up.
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct JsonError {
    std::string message;  // empty when the text parses
    size_t position = 0;
};

JsonError FindJsonError(const std::string& text);

// Parses a text that must hold a JSON object. On failure `error` says why, as the end of a sentence
// that names the input: "is not JSON (<why> at byte N)" or "is not a JSON object".
bool ParseJsonObject(const std::string& text, nlohmann::json& doc, std::string& error);
