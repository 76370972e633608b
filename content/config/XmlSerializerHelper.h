#pragma once
// Reading and writing configuration sets as XML, by the rules of XmlMap.h.
//
//   std::string error;
//   auto set = XmlSerializerHelper::Deserialize<CountrySet>(asset->text, &error, "ConfigCountrySet");
//   if (!set) Debug::LogError("[Config] " + error);   // "ConfigCountrySet: line 12, column 5: ..."
//
// Nothing here throws: a document that is not well-formed, whose root is not the set's root, or
// that holds a value of the wrong kind gives null and an error naming the document and the line.
// Writing gives the text the platform serializer writes: a declaration, the root with the xsi/xsd
// namespace declarations, two-space indentation, empty texts as <Name />.
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "content/config/StringWriterWithEncoding.h"
#include "content/config/XmlMap.h"

class XmlSerializerHelper {
public:
    // T, or null when the text is not a document of T (error set when given).
    template <XmlRecord T>
    static std::shared_ptr<T> Deserialize(std::string_view text, std::string* error = nullptr,
                                          std::string_view documentName = {});

    // The XML text, declared as UTF-8.
    template <XmlRecord T>
    static std::string Serialize(const T& obj) {
        StringWriterWithEncoding writer("utf-8");
        return SerializeWith(obj, writer.Declaration());
    }

    // Reads the file as UTF-8 (a byte order mark is skipped) and deserialises it.
    template <XmlRecord T>
    static std::shared_ptr<T> Load(const std::string& path, std::string* error = nullptr) {
        std::string text, why;
        if (!ReadFile(path, text, why)) {
            if (error) *error = why;
            return nullptr;
        }
        return Deserialize<T>(text, error, path);
    }

    // Creates or replaces the file with the XML in UTF-8 (with a byte order mark, as a UTF-8
    // stream writer puts one).
    template <XmlRecord T>
    static bool Save(const std::string& path, const T& obj, std::string* error = nullptr) {
        std::string why;
        if (WriteFile(path, kUtf8Bom + Serialize(obj), why)) return true;
        if (error) *error = why;
        return false;
    }

    // The text with a declaration line of one's choosing ("" for none).
    template <XmlRecord T>
    static std::string SerializeWith(const T& obj, const std::string& declaration);

    static constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

    // The parts that do not depend on T.
    // Parses a whole document; false with `error` naming the document, the line and what is wrong.
    static bool ParseDocument(std::string_view text, std::string_view documentName, pugi::xml_document& doc,
                              std::string& error);
    // The root element when it is named `root`; otherwise null with `error` set.
    static pugi::xml_node RootElement(const pugi::xml_document& doc, const std::string& root,
                                      std::string_view text, std::string_view documentName,
                                      std::string& error);
    // A new document whose root carries the serializer's namespace declarations.
    static pugi::xml_node StartDocument(pugi::xml_document& doc, const std::string& root);
    static std::string WriteDocument(const pugi::xml_document& doc, const std::string& declaration);
    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
    static bool WriteFile(const std::string& path, const std::string& bytes, std::string& error);
};

template <XmlRecord T>
std::shared_ptr<T> XmlSerializerHelper::Deserialize(std::string_view text, std::string* error,
                                                    std::string_view documentName) {
    std::string why;
    pugi::xml_document doc;
    if (!ParseDocument(text, documentName, doc, why)) {
        if (error) *error = why;
        return nullptr;
    }
    pugi::xml_node root = RootElement(doc, XmlMapOf<T>().root(), text, documentName, why);
    if (!root) {
        if (error) *error = why;
        return nullptr;
    }
    auto obj = std::make_shared<T>();
    XmlReadContext ctx(text, documentName);
    if (!XmlRecordIO<T>::Read(*obj, root, ctx)) {
        if (error) *error = ctx.error();
        return nullptr;
    }
    return obj;
}

template <XmlRecord T>
std::string XmlSerializerHelper::SerializeWith(const T& obj, const std::string& declaration) {
    pugi::xml_document doc;
    const std::string& root = XmlMapOf<T>().root();
    XmlRecordIO<T>::Write(obj, StartDocument(doc, root.empty() ? std::string("Document") : root));
    return WriteDocument(doc, declaration);
}
