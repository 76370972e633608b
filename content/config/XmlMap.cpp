/*
 * Turns XML text into integers, reals and booleans and back, gathers the text of an element, and
 * keeps the first failure of a read with its line and column. The parsers trim blanks, check the
 * form strictly and must use up the whole text; on failure they answer false and leave the output
 * as it was. The templates in the header pick the parser for a field's type, feed it the view from
 * ElementTextView and report a false answer through XmlReadContext::Fail. Conversions use
 * from_chars and to_chars, which ignore the C locale.
 */
#include "content/config/XmlMap.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Blanks the number parser forgives around a value.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the caller's text, and text of blanks alone becomes empty, which the
// number parsers then refuse.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
}

// The sign and the digits of a whole number with blanks around it; false when it is not one or
// does not fit 64 bits.
bool ReadSignAndMagnitude(std::string_view text, bool& negative, uint64_t& magnitude) {
    std::string_view s = TrimBlanks(text);
    negative = false;
    // from_chars accepts no '+' and, for an unsigned target, no '-', so the sign is taken off
    // first.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Refuses an empty rest and a second sign, as in "+-5", before any conversion.
    if (!AllDigits(s)) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Narrower than IsBlank: a vertical tab or form feed counts as real text in an element.
bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsBlankText(const char* s) {
    for (; *s; ++s)
        if (!IsXmlSpace(*s)) return false;
    return true;
}

// xml:space of the nearest element that sets it.
bool PreservesSpace(pugi::xml_node element) {
    // The walk ends at the document node, which is not an element. The nearest xml:space decides
    // even when its value is not "preserve", so an inner "default" overrides an outer "preserve".
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) {
        pugi::xml_attribute a = n.attribute("xml:space");
        if (a) return std::strcmp(a.value(), "preserve") == 0;
    }
    return false;
}

// Checks the decimal form the invariant culture accepts: [sign] digits [. digits] [e [sign] digits],
// with digits on at least one side of the point. Answers the decimal exponent's sign for a value
// out of range: whether its magnitude is at least 1.
bool CheckDecimal(std::string_view s, bool& atLeastOne) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t intStart = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    size_t intDigits = i - intStart;
    size_t fracDigits = 0;
    size_t fracStart = i;
    if (i < s.size() && s[i] == '.') {
        fracStart = ++i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        fracDigits = i - fracStart;
    }
    if (intDigits + fracDigits == 0) return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        size_t expStart = i;
        while (i < s.size() && IsDigit(s[i])) {
            // Further digits are skipped once the exponent reaches 100000, so it stays below
            // 1000000 and cannot overflow, yet is still far beyond what a double holds.
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (i == expStart) return false;
        if (negative) exponent = -exponent;
    }
    if (i != s.size()) return false;
    // Position of the first significant digit relative to the point.
    long long lead = 0;
    size_t k = intStart;
    while (k < intStart + intDigits && s[k] == '0') ++k;
    if (k < intStart + intDigits) {
        // With lead digits before the point the value lies below 10^lead and at or above
        // 10^(lead-1). "250" gives 3; "0.005" takes the other branch and gives -2.
        lead = static_cast<long long>(intStart + intDigits - k);
    } else {
        size_t z = fracStart;
        while (z < fracStart + fracDigits && s[z] == '0') ++z;
        lead = -static_cast<long long>(z - fracStart);
    }
    // "0.005e400" gives -2 + 400 and is at least 1; "12e-400" gives 2 - 400 and is not.
    atLeastOne = lead + exponent > 0;
    return true;
}

template <class F>
bool ParseReal(std::string_view text, F& out) {
    std::string_view s = TrimBlanks(text);
    // These spellings are matched exactly. Others that from_chars would take, such as "inf", are
    // stopped by CheckDecimal below.
    if (s == "INF" || s == "Infinity" || s == "+Infinity") {
        out = std::numeric_limits<F>::infinity();
        return true;
    }
    if (s == "-INF" || s == "-Infinity") {
        out = -std::numeric_limits<F>::infinity();
        return true;
    }
    if (s == "NaN") {
        out = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    bool atLeastOne = false;
    if (!CheckDecimal(s, atLeastOne)) return false;
    bool negative = !s.empty() && s.front() == '-';
    // from_chars refuses a leading '+'. CheckDecimal has already ruled out a second sign behind
    // it.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    F value{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large is a bad value; too small is a zero, as the platform parser rounds it.
        if (atLeastOne) return false;
        // The sign survives rounding to zero: "-1e-400" becomes -0.
        out = negative ? -F(0) : F(0);
        return true;
    }
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    out = value;
    return true;
}

template <class F>
std::string FormatReal(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same value, so
    // 0.1f gives "0.1" and not a long tail of digits.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    std::string s(buf, ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

}  // namespace

bool XmlReadContext::Fail(pugi::xml_node where, const std::string& what) {
    if (!m_failed) {
        m_failed = true;
        // A null node gives offset -1, and the message then carries no position.
        m_error = Describe(where ? where.offset_debug() : -1, what);
    }
    return false;
}

std::string XmlReadContext::Describe(ptrdiff_t offset, const std::string& what) const {
    std::string prefix = m_document.empty() ? std::string() : std::string(m_document) + ": ";
    if (offset < 0) return prefix + what;
    size_t end = std::min(static_cast<size_t>(offset), m_text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < end; ++i)
        if (m_text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return prefix + "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1) +
           ": " + what;
}

namespace XmlText {

// min is tested only for negative text and max only for the rest, so the range has to include
// zero, as the numeric limits passed by XmlValue do.
bool ParseInteger(std::string_view text, int64_t min, int64_t max, int64_t& out) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ReadSignAndMagnitude(text, negative, magnitude)) return false;
    if (negative) {
        // Adding 1 before negating avoids overflow when min is the lowest int64_t. For min = -128
        // the limit is 127 + 1 = 128.
        if (magnitude > static_cast<uint64_t>(-(min + 1)) + 1) return false;
        // Reaches the lowest value without negating it: magnitude 128 becomes -127 - 1.
        out = magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
    } else {
        if (magnitude > static_cast<uint64_t>(max)) return false;
        out = static_cast<int64_t>(magnitude);
    }
    return true;
}

bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t& out) {
    bool negative = false;
    uint64_t v = 0;
    if (!ReadSignAndMagnitude(text, negative, v) || v > max) return false;
    // "-0" is a zero; any other negative number is out of range.
    if (negative && v != 0) return false;
    out = v;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    return ParseReal(text, out);
}
bool ParseDouble(std::string_view text, double& out) {
    return ParseReal(text, out);
}

bool ParseBool(std::string_view text, bool& out) {
    // Case matters here, so "True" is refused.
    std::string_view s = TrimBlanks(text);
    if (s == "true" || s == "1") {
        out = true;
        return true;
    }
    if (s == "false" || s == "0") {
        out = false;
        return true;
    }
    return false;
}

std::string FormatFloat(float value) {
    return FormatReal(value);
}
std::string FormatDouble(double value) {
    return FormatReal(value);
}

// The view points into the document or into scratch, so it holds only while both stay alive and
// unchanged.
void ElementTextView(pugi::xml_node element, std::string& scratch, std::string_view& out) {
    pugi::xml_node first = element.first_child();
    if (!first) {
        out = {};
        return;
    }
    // The usual case: one piece of text.
    if (!first.next_sibling()) {
        // CDATA is taken as it stands, even when it holds only blanks.
        if (first.type() == pugi::node_cdata) {
            out = first.value();
            return;
        }
        if (first.type() == pugi::node_pcdata) {
            const char* v = first.value();
            out = IsBlankText(v) && !PreservesSpace(element) ? std::string_view() : std::string_view(v);
            return;
        }
    }
    // Several pieces are joined, skipping child elements and their content: "ab<c/>cd" reads as
    // "abcd". A lone child that is not text also comes here and gives an empty result.
    scratch.clear();
    bool preserve = false;
    bool preserveKnown = false;
    for (pugi::xml_node n = first; n; n = n.next_sibling()) {
        if (n.type() == pugi::node_cdata) {
            scratch += n.value();
        } else if (n.type() == pugi::node_pcdata) {
            const char* v = n.value();
            if (IsBlankText(v)) {
                // The ancestors are searched at most once per call, and only if a blank piece
                // turns up.
                if (!preserveKnown) {
                    preserve = PreservesSpace(element);
                    preserveKnown = true;
                }
                if (!preserve) continue;
            }
            scratch += v;
        }
    }
    out = scratch;
}

std::string ElementText(pugi::xml_node element) {
    std::string scratch;
    std::string_view view;
    ElementTextView(element, scratch, view);
    // Joined text already sits in scratch and is returned directly; a view into the document has
    // to be copied.
    if (view.data() == scratch.data() && !scratch.empty()) return scratch;
    return std::string(view);
}

}  // namespace XmlText
