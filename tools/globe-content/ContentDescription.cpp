/*
 * Turns the JSON text of a source tree's description into the fields of a ContentDescription and
 * stops at the first fault. Parse goes from syntax to member names, then the version, compression,
 * dependencies and categories, and puts the label in front of each message. Load only reads the
 * file and hands its text to Parse with the path as the label. The result is reset once the text
 * proves to be an object, so after a later failure it holds whatever had been read by then.
 */
#include "tools/globe-content/ContentDescription.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/WholeFile.h"

namespace {

// Accepts groups of digits parted by single dots. "1.7.1" and "2" pass; "1..7" fails at the second
// dot because previous is still a dot, and "1.7.x" fails at the x. The number of groups and their
// length are not limited.
bool IsDottedVersion(const std::string& text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    char previous = 0;
    for (char c : text) {
        if (c == '.' && previous == '.') return false;
        if (c != '.' && (c < '0' || c > '9')) return false;
        previous = c;
    }
    return true;
}

bool ReadNames(const nlohmann::json& value, const std::string& where, std::vector<std::string>& out,
               std::string& error) {
    if (!value.is_array()) {
        error = where + " must be an array of names";
        return false;
    }
    // The set only detects repeats, comparing letter case exactly; the vector keeps the order of
    // the document, which matters for dependencies.
    std::set<std::string> seen;
    for (const auto& item : value) {
        if (!item.is_string() || item.get_ref<const std::string&>().empty()) {
            error = where + " must hold only non-empty strings";
            return false;
        }
        const std::string& name = item.get_ref<const std::string&>();
        if (!seen.insert(name).second) {
            error = where + " names \"" + name + "\" twice";
            return false;
        }
        out.push_back(name);
    }
    return true;
}

}  // namespace

bool ContentDescription::Parse(const std::string& text, const std::string& label, ContentDescription& out,
                               std::string& error) {
    auto fail = [&](const std::string& why) {
        error = label + ": " + why;
        return false;
    };
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("the top level must be an object");
    out = ContentDescription();

    // Runs before the required member is looked up, so a document holding only "minimalVersion" is
    // told of the unknown name and not of a missing version.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key != "minialVersion" && key != "compression" && key != "dependencies" && key != "categories")
            return fail("unknown member \"" + key + "\"");
    }

    auto version = doc.find("minialVersion");
    if (version == doc.end()) return fail("\"minialVersion\" is missing");
    if (!version->is_string() || !IsDottedVersion(version->get<std::string>()))
        return fail("\"minialVersion\" must be a dotted version such as \"1.7.1\"");
    out.minialVersion = version->get<std::string>();

    // When absent, the default from the reset above stays. A value that is not a string equals
    // neither text and fails too.
    if (auto c = doc.find("compression"); c != doc.end()) {
        if (*c == "zstd")
            out.compression = BundleCompression::Zstd;
        else if (*c == "none")
            out.compression = BundleCompression::None;
        else
            return fail("\"compression\" must be \"zstd\" or \"none\"");
    }

    if (auto deps = doc.find("dependencies"); deps != doc.end()) {
        if (!deps->is_object()) return fail("\"dependencies\" must be an object of bundle name -> names");
        for (auto it = deps->begin(); it != deps->end(); ++it) {
            std::vector<std::string> names;
            std::string why;
            if (!ReadNames(it.value(), "\"dependencies\" of \"" + it.key() + "\"", names, why))
                return fail(why);
            out.dependencies[it.key()] = std::move(names);
        }
    }

    if (auto cats = doc.find("categories"); cats != doc.end()) {
        if (!cats->is_array()) return fail("\"categories\" must be an array");
        std::set<std::string> seen;
        for (size_t i = 0; i < cats->size(); ++i) {
            const auto& entry = (*cats)[i];
            std::string where = "categories[" + std::to_string(i) + "]";
            if (!entry.is_object()) return fail(where + " must be an object");
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "category" && it.key() != "items")
                    return fail(where + ": unknown member \"" + it.key() + "\"");
            auto key = entry.find("category");
            if (key == entry.end() || !key->is_string() || key->get_ref<const std::string&>().empty())
                return fail(where + ": \"category\" must be a non-empty string");
            Category category;
            category.category = key->get<std::string>();
            if (!seen.insert(category.category).second)
                return fail("category \"" + category.category + "\" is listed twice");
            if (auto items = entry.find("items"); items != entry.end()) {
                std::string why;
                if (!ReadNames(*items, "\"items\" of category \"" + category.category + "\"", category.items,
                               why))
                    return fail(why);
                // Set for an empty list as well, so "items": [] means a category with nothing in
                // it, while a missing "items" asks the packer to choose by name.
                category.itemsListed = true;
            }
            out.categories.push_back(std::move(category));
        }
    }
    return true;
}

bool ContentDescription::Load(const std::string& path, ContentDescription& out, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) {
        error = path + ": " + error;
        return false;
    }
    return Parse(text, path, out, error);
}
