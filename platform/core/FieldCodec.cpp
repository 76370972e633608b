#include "platform/core/FieldCodec.h"

#include <cstdlib>

#include "platform/core/GameObject.h"

namespace field_codec_detail {
std::string Describe(const nlohmann::json& j) {
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}
}  // namespace field_codec_detail

static bool ParseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    auto byte = [&](size_t at) { return static_cast<uint8_t>(std::strtoul(s.substr(at, 2).c_str(), nullptr, 16)); };
    out = Color::FromBytes(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
    return true;
}

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, DocumentContext& ctx) {
    if (j.is_string()) {
        if (ParseHexColor(j.get<std::string>(), v)) return true;
        return GLOBE_FAIL_TYPE("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    float f[4] = {0, 0, 0, 1};
    if (!field_codec_detail::Floats(j, f, 4, 3)) return GLOBE_FAIL_TYPE("a colour [r, g, b, a]");
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

std::string ReferencePath(const GameObject* go) { return go->transform()->GetPath(); }
