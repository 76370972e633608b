#pragma once
// Gettext message catalogues (.mo), as iso-codes ships the translations of the country names.
#include <map>
#include <string>
#include <string_view>

class MessageCatalogueReader {
public:
    // msgid -> first translation, for a catalogue in either byte order. Context prefixes
    // ("ctx\x04") are dropped (`keepContexts` keeps them in the key) and the header entry skipped.
    // False with `error` naming `label`.
    static bool Parse(std::string_view bytes, const std::string& label,
                      std::map<std::string, std::string>& out, std::string& error, bool keepContexts = false);
};
