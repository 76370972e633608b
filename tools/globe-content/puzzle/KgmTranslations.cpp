/*
 * Parses one catalogue into two tables, one keyed by map and text and one by text alone, and looks
 * names up in that order.
 */
#include "tools/globe-content/puzzle/KgmTranslations.h"

#include "platform/core/WholeFile.h"
#include "tools/globe-content/MessageCatalogueReader.h"

bool KgmTranslations::Load(const std::string& moPath, std::string& error) {
    std::string mo;
    // The final `true` keeps the context in the keys, which Find depends on.
    return ReadWholeFile(moPath, mo, error) &&
           MessageCatalogueReader::Parse(mo, moPath, m_byContext, error, true) &&
           MessageCatalogueReader::Parse(mo, moPath, m_any, error);
}

std::string KgmTranslations::Find(const std::string& text, std::initializer_list<std::string> maps) const {
    // The order of `maps` is the priority; the first hit wins.
    for (const std::string& map : maps)
        if (auto it = m_byContext.find(map + '\x04' + text); it != m_byContext.end()) return it->second;
    auto it = m_any.find(text);
    return it == m_any.end() ? text : it->second;
}
