/*
 * Keeps the shared tables as compile-time constants and hands out references to them, so no caller
 * builds its own.
 */
#include "framework/text/CharClass.h"

namespace {

constexpr CharClass kWhiteSpace{
    U"\t\r  \u0085\u0085\u00A0\u00A0\u1680\u1680\u2000\u200A\u2028\u2029"
    U"\u202F\u202F\u205F\u205F\u3000\u3000"};
constexpr CharClass kAlpha{U"azAZ"};

}  // namespace

const CharClass& CharClass::WhiteSpace() {
    return kWhiteSpace;
}

const CharClass& CharClass::Alpha() {
    return kAlpha;
}
