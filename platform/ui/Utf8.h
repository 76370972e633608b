#pragma once
// UTF-8 <-> UTF-32 conversion. Text widgets count characters in code points; malformed bytes
// decode as U+FFFD, one per bad byte, so that indices stay stable for any input.
#include <string>
#include <string_view>

namespace Utf8 {
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
std::string Encode(char32_t c);
// Number of code points, counted as Decode counts them.
size_t Length(std::string_view text);
// Byte offset of code point `index` (text.size() when index is at or past the end).
size_t ByteOffset(std::string_view text, size_t index);
}  // namespace Utf8
