/*
 * Builds the whole document as one string, in the order the set holds its items and fields, with
 * no sorting or merging. Values are escaped on the way out. Element and attribute names are
 * written as given, so callers must pass valid XML names.
 */
#include "tools/globe-content/XmlSetWriter.h"

namespace {

std::string Escape(const std::string& text, bool attribute) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // A quote would end an attribute value early, so it is escaped there; in element text
            // it falls through and is copied unchanged.
            case '"':
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default:
                out += c;
        }
    }
    return out;
}

void WriteElement(std::string& out, const std::string& indent, const std::string& name,
                  const std::string& value) {
    // An empty value gets the short form, so the field stays present for a reader instead of
    // vanishing.
    if (value.empty())
        out += indent + "<" + name + " />\n";
    else
        out += indent + "<" + name + ">" + Escape(value, false) + "</" + name + ">\n";
}

}  // namespace

std::string XmlSetWriter::Write(const Set& set) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<" + set.root +
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n";
    out += "  <" + set.array + ">\n";
    for (const Item& item : set.items) {
        out += "    <" + set.item;
        for (const auto& [name, value] : item.attributes)
            out += " " + name + "=\"" + Escape(value, true) + "\"";
        out += ">\n";
        for (const auto& [name, value] : item.elements) WriteElement(out, "      ", name, value);
        out += "    </" + set.item + ">\n";
    }
    out += "  </" + set.array + ">\n";
    for (const auto& [name, value] : set.trailing) WriteElement(out, "  ", name, value);
    out += "</" + set.root + ">\n";
    return out;
}
