#pragma once
// A light source; drawing is up to the front end.
#include "platform/core/Color.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/render/NamedEnumCodec.h"

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

inline constexpr EnumName<LightType> kLightTypeNames[] = {
    {LightType::Spot, "Spot"}, {LightType::Directional, "Directional"}, {LightType::Point, "Point"}};
template <>
struct FieldCodec<LightType> : NamedEnumCodec<LightType, kLightTypeNames> {};

class Light : public Component {
    GLOBE_COMPONENT(Light)
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    // Full cone angle in degrees (spot lights).
    float spotAngle = 30.0f;
    int cullingMask = -1;
};
