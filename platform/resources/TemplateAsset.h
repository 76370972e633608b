#pragma once
// An object template: a document of objects ("Transitions/SMFadeTransition", "MainNavigation")
// that Instantiate builds into the scene. The parsed document is kept; each instance is built
// from it afresh.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/resources/AssetLookup.h"

class TemplateAsset : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Template;
    AssetKind Kind() const override { return kKind; }

    // A template from document text (a file in a bundle, say); null with `error` naming the
    // document and what is wrong when the text is not a template document.
    static std::shared_ptr<TemplateAsset> Parse(const std::string& text, const std::string& name,
                                                std::string& error);
    // The same from parsed JSON.
    static std::shared_ptr<TemplateAsset> FromJson(nlohmann::json document, const std::string& name,
                                                   std::string& error);

    const nlohmann::json& document() const { return m_document; }
    // Where the template's own asset and template names resolve (its bundle); empty: the
    // built-in resources.
    AssetLookup assetLookup;

private:
    nlohmann::json m_document;
};
