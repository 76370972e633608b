/*
 * Walks the two parallel tables of a .mo file, originals and translations, and adds each usable
 * pair to the map. The magic number settles the byte order first, since every later number is read
 * with it. The map is not cleared, so entries already there stay unless the same key comes again,
 * and those added before an error remain.
 */
#include "tools/globe-content/MessageCatalogueReader.h"

#include <cstdint>

bool MessageCatalogueReader::Parse(std::string_view bytes, const std::string& label,
                                   std::map<std::string, std::string>& out, std::string& error,
                                   bool keepContexts) {
    auto u32 = [&](size_t at, bool big, uint32_t& v) {
        // Comparing before subtracting keeps the unsigned difference from wrapping when the offset
        // lies past the end.
        if (at > bytes.size() || bytes.size() - at < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        v = big ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        return true;
    };
    uint32_t magic = 0;
    if (!u32(0, false, magic)) {
        error = label + ": too short for a message catalogue";
        return false;
    }
    bool big;
    if (magic == 0x950412DEu)
        big = false;
    else if (magic == 0xDE120495u)
        big = true;
    else {
        error = label + ": not a message catalogue (bad magic number)";
        return false;
    }
    uint32_t count = 0, originals = 0, translations = 0;
    if (!u32(8, big, count) || !u32(12, big, originals) || !u32(16, big, translations)) {
        error = label + ": header cut short";
        return false;
    }
    auto text = [&](uint32_t table, uint32_t index, std::string& s) {
        uint32_t length = 0, offset = 0;
        // A table entry is 8 bytes, length then offset: with the table at 28, entry 2 has its
        // length at 44 and its offset at 48.
        size_t at = size_t(table) + size_t(index) * 8;
        if (!u32(at, big, length) || !u32(at + 4, big, offset)) return false;
        if (offset > bytes.size() || bytes.size() - offset < length) return false;
        s.assign(bytes.data() + offset, length);
        return true;
    };
    for (uint32_t i = 0; i < count; ++i) {
        std::string id, translation;
        if (!text(originals, i, id) || !text(translations, i, translation)) {
            error = label + ": entry " + std::to_string(i) + " points outside the file";
            return false;
        }
        if (size_t ctx = id.find('\x04'); ctx != std::string::npos && !keepContexts) id.erase(0, ctx + 1);
        // Plural forms are separated by NUL, so "day\0days" becomes the key "day"; the translation
        // likewise keeps its first form.
        if (size_t plural = id.find('\0'); plural != std::string::npos) id.resize(plural);
        if (size_t plural = translation.find('\0'); plural != std::string::npos) translation.resize(plural);
        if (id.empty() || translation.empty()) continue;
        out[id] = translation;
    }
    return true;
}
