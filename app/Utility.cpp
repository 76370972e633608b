/*
 * Trims text byte by byte or by whole UTF-8 blank, compares trimmed text, and switches scene
 * objects on or off.
 */
#include "app/Utility.h"

#include "platform/core/AsciiCase.h"

namespace {

// UTF-8 forms of the Unicode white space characters besides the ASCII ones.
constexpr std::string_view kWideBlanks[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

bool IsAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Returns the length in bytes of one leading blank; 0 ends the loop in Trim.
size_t BlankPrefix(std::string_view s) {
    if (s.empty()) return 0;
    if (IsAsciiBlank(s.front())) return 1;
    for (auto b : kWideBlanks)
        if (s.starts_with(b)) return b.size();
    return 0;
}

size_t BlankSuffix(std::string_view s) {
    if (s.empty()) return 0;
    if (IsAsciiBlank(s.back())) return 1;
    for (auto b : kWideBlanks)
        if (s.ends_with(b)) return b.size();
    return 0;
}

}  // namespace

void Utility::SetObjectActive(GameObject* obj, bool active) {
    if (IsNull(obj)) return;
    obj->SetActive(active);
}

// Each pass removes one blank, so mixed runs work: U+3000 followed by a space goes as 3 bytes,
// then 1. Text made up of blanks ends empty.
std::string Utility::Trim(std::string_view text) {
    while (size_t n = BlankPrefix(text)) text.remove_prefix(n);
    while (size_t n = BlankSuffix(text)) text.remove_suffix(n);
    return std::string(text);
}

bool Utility::TrimEquals(std::string_view a, std::string_view b) {
    return EqualsIgnoreCase(Trim(a), Trim(b));
}
