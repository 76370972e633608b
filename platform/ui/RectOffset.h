#pragma once
// Inner margins of a layout group, in canvas units. Documents write them as [left, right, top, bottom].
#include "platform/core/FieldCodec.h"

struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

template <>
struct FieldCodec<RectOffset> {
    static bool Read(const nlohmann::json& j, RectOffset& v, DocumentContext& ctx) {
        float f[4] = {0, 0, 0, 0};
        if (!field_codec_detail::Floats(j, f, 4, 4)) return GLOBE_FAIL_TYPE("[left, right, top, bottom]");
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static nlohmann::json Write(const RectOffset& v) { return {v.left, v.right, v.top, v.bottom}; }
};
