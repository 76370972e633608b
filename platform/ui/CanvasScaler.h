#pragma once
// Picks the scale factor of the canvas on the same object from the screen size.
// ScaleWithScreenSize blends width and height matching in log space, so that a screen twice as
// wide and half as high as the reference keeps scale 1 at match 0.5.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/render/NamedEnumCodec.h"

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

inline constexpr EnumName<ScaleMode> kScaleModeNames[] = {
    {ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
    {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
    {ScaleMode::ConstantPhysicalSize, "ConstantPhysicalSize"}};
template <>
struct FieldCodec<ScaleMode> : NamedEnumCodec<ScaleMode, kScaleModeNames> {};
inline constexpr EnumName<ScreenMatchMode> kScreenMatchModeNames[] = {
    {ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
    {ScreenMatchMode::Expand, "Expand"},
    {ScreenMatchMode::Shrink, "Shrink"}};
template <>
struct FieldCodec<ScreenMatchMode> : NamedEnumCodec<ScreenMatchMode, kScreenMatchModeNames> {};

class CanvasScaler : public Component {
    GLOBE_COMPONENT(CanvasScaler)
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // ConstantPixelSize
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 = width, 1 = height
    float referencePixelsPerUnit = 100;

    // FIXME: ConstantPhysicalSize has no screen DPI to work from and behaves as ConstantPixelSize.
    float ComputeScaleFactor(Vector2 screenSize) const;
};
