/*
 * Reads colours from JSON, either as hex text or as a list of numbers, and supplies text helpers
 * for the codecs' error messages and references. Input that fits neither colour form is reported
 * through the context, and the caller's Color keeps its old value.
 */
#include "platform/core/FieldCodec.h"

#include <cstdlib>

#include "platform/core/GameObject.h"

namespace field_codec_detail {
std::string Describe(const nlohmann::json& j) {
    std::string s = j.dump();
    // 57 characters plus three dots keep the result at 60.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}
}  // namespace field_codec_detail

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

static bool ParseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1; i < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // i steps 1, 3, 5, 7, so i / 2 picks bytes 0 to 3; in "#FF8000", i = 3 reads "80" and
        // stores 128 in bytes[1].
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, DocumentContext& ctx) {
    if (j.is_string()) {
        if (ParseHexColor(j.get<std::string>(), v)) return true;
        return GLOBE_FAIL_TYPE("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    float f[4] = {0, 0, 0, 1};
    // With three numbers f[3] keeps its 1, so alpha defaults to opaque.
    if (!field_codec_detail::Floats(j, f, 4, 3)) return GLOBE_FAIL_TYPE("a colour [r, g, b, a]");
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

std::string ReferencePath(const GameObject* go) {
    return go->transform()->GetPath();
}
