/*
 * Turns document text or parsed JSON into a TemplateAsset. Parse reads the text and passes the
 * result to FromJson, which checks just the outer shape; the entries of "objects" are not examined
 * here.
 */
#include "platform/resources/TemplateAsset.h"

#include "platform/resources/DocumentLoader.h"

std::shared_ptr<TemplateAsset> TemplateAsset::Parse(const std::string& text, const std::string& name,
                                                    std::string& error) {
    nlohmann::json doc;
    if (!DocumentLoader::ParseDocument(text, name, doc, error)) return nullptr;
    return FromJson(std::move(doc), name, error);
}

std::shared_ptr<TemplateAsset> TemplateAsset::FromJson(nlohmann::json document, const std::string& name,
                                                       std::string& error) {
    std::string label = name.empty() ? "template" : name;
    if (!document.is_object()) {
        error = label + ": a template document is an object with \"objects\"";
        return nullptr;
    }
    // Tested before "objects", since a scene has that list too and would otherwise pass as a
    // template.
    if (document.contains("scene")) {
        error = label + ": a scene document, not a template";
        return nullptr;
    }
    // Asking contains first matters: operator[] on a non-const document would insert a missing key
    // as null.
    if (!document.contains("objects") || !document["objects"].is_array()) {
        error = label + ": \"objects\" must be a list";
        return nullptr;
    }
    auto asset = std::make_shared<TemplateAsset>();
    asset->name = name;
    asset->m_document = std::move(document);
    return asset;
}
