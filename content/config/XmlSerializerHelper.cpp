/*
 * Does the part of reading and writing XML records that is the same for each record type. Reading
 * passes the text through ParseDocument, which fills the caller's pugi document, then through
 * RootElement, which returns the node the record is read from. Writing takes a root from
 * StartDocument, lets the caller fill it, and turns the document into text in WriteDocument.
 * Failed reads come back as false or a null node, with the reason in error.
 */
#include "content/config/XmlSerializerHelper.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/core/WholeFile.h"

namespace {

// Whitespace-only text that is an element's only child is kept, so that xml:space="preserve"
// can be honoured; the rest of the whitespace between elements is dropped by the parser. Parsing
// as a fragment keeps text outside the root, which a document must not have, so it can be refused.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;

bool IsBlank(const char* s) {
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    return true;
}

std::string Located(std::string_view text, std::string_view documentName, ptrdiff_t offset,
                    const std::string& what) {
    return XmlReadContext(text, documentName).Describe(offset, what);
}

}  // namespace

bool XmlSerializerHelper::ParseDocument(std::string_view text, std::string_view documentName,
                                        pugi::xml_document& doc, std::string& error) {
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
    if (!result) {
        error = Located(text, documentName, result.offset,
                        std::string("not well-formed XML: ") + result.description());
        return false;
    }
    // The parser is lenient where a document must not be.
    int roots = 0;
    // Only the top level is walked. Comments, the declaration and the doctype do not show up here,
    // because parse_default leaves them out of the tree.
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            if (++roots > 1) {
                error = Located(text, documentName, n.offset_debug(),
                                "not well-formed XML: more than one root element");
                return false;
            }
        } else if ((n.type() == pugi::node_pcdata && !IsBlank(n.value())) || n.type() == pugi::node_cdata) {
            // CDATA outside the root is refused even when blank, plain text only when it holds
            // more than white space.
            error = Located(text, documentName, n.offset_debug(),
                            "not well-formed XML: text outside the root element");
            return false;
        }
    }
    // Parsing as a fragment accepts input without an element, so an empty text or a lone comment
    // is caught here.
    if (roots == 0) {
        error = Located(text, documentName, -1, "not well-formed XML: no root element");
        return false;
    }
    return true;
}

pugi::xml_node XmlSerializerHelper::RootElement(const pugi::xml_document& doc, const std::string& root,
                                                std::string_view text, std::string_view documentName,
                                                std::string& error) {
    pugi::xml_node element = doc.document_element();
    // Tested before the names are compared, so that a record type without a root gets its own
    // message. SerializeWith differs: it writes such a type under the name Document.
    if (root.empty()) {
        error = Located(text, documentName, -1, "the record type declares no root element");
        return {};
    }
    if (root != element.name()) {
        error = Located(text, documentName, element.offset_debug(),
                        "the root element is <" + std::string(element.name()) + ">, not <" + root + ">");
        return {};
    }
    return element;
}

pugi::xml_node XmlSerializerHelper::StartDocument(pugi::xml_document& doc, const std::string& root) {
    pugi::xml_node element = doc.append_child(root.c_str());
    element.append_attribute("xmlns:xsi").set_value("http://www.w3.org/2001/XMLSchema-instance");
    element.append_attribute("xmlns:xsd").set_value("http://www.w3.org/2001/XMLSchema");
    return element;
}

std::string XmlSerializerHelper::WriteDocument(const pugi::xml_document& doc,
                                               const std::string& declaration) {
    StringWriterWithEncoding writer;
    writer.text() = declaration;
    // The declaration is already in the text, so pugi must not add one of its own.
    doc.save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string& text = writer.text();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // The reference points into the writer, so without the move the whole string would be copied.
    return std::move(text);
}

bool XmlSerializerHelper::ReadFile(const std::string& path, std::string& text, std::string& error) {
    if (ReadWholeFile(path, text, error)) return true;
    error = path + ": " + error;
    return false;
}

bool XmlSerializerHelper::WriteFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot create the file (" + std::strerror(errno) + ")";
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream's buffer, so a full disk may show only now; the check below
    // covers both the write and the close.
    out.close();
    if (!out) {
        error = path + ": cannot write the file";
        return false;
    }
    return true;
}
