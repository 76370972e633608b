/*
 * Parses JSON text and, when that fails, says why. ParseJsonObject parses once without exceptions;
 * a failure sends the text through FindJsonError, a second pass whose SAX handler ignores the
 * values and captures the message and offset. Text that parses costs a single pass.
 */
#include "platform/core/JsonError.h"

#include <nlohmann/json.hpp>

namespace {

// Keeps nothing but the first parse error.
class ErrorSax : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonError error;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
        error = {ex.what(), pos};
        // False stops the parser here; the other callbacks return true so that it reads on to the
        // error.
        return false;
    }
};

}  // namespace

JsonError FindJsonError(const std::string& text) {
    ErrorSax sax;
    nlohmann::json::sax_parse(text, &sax);
    return sax.error;
}

bool ParseJsonObject(const std::string& text, nlohmann::json& doc, std::string& error) {
    // The last argument turns exceptions off, so bad text yields a discarded value instead of a
    // throw.
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        JsonError why = FindJsonError(text);
        error = "is not JSON (" + why.message + " at byte " + std::to_string(why.position) + ")";
        return false;
    }
    // Text such as [1] parses, so doc then holds that array although the result is false.
    if (!doc.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    return true;
}
