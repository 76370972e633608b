#pragma once
// A writer of XML into a string that reports a chosen encoding, so the declaration at the top of
// the text names the encoding the text will be stored in (UTF-8) rather than the string's own.
#include <cstddef>
#include <string>
#include <utility>

#include <pugixml.hpp>

class StringWriterWithEncoding : public pugi::xml_writer {
public:
    explicit StringWriterWithEncoding(std::string encoding = "utf-8") : m_encoding(std::move(encoding)) {}

    const std::string& Encoding() const { return m_encoding; }
    // The declaration line this writer's text starts with.
    std::string Declaration() const { return "<?xml version=\"1.0\" encoding=\"" + m_encoding + "\"?>\n"; }

    void write(const void* data, size_t size) override {
        m_text.append(static_cast<const char*>(data), size);
    }

    std::string& text() { return m_text; }

private:
    std::string m_encoding;
    std::string m_text;
};
