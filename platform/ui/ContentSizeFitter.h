#pragma once
// Sizes its own rectangle to what the object's contents want (its layout group, its text), along
// each axis: left alone (Unconstrained), the minimum size (MinSize) or the preferred size
// (PreferredSize). The list content of a scroll view grows with its rows this way.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/render/NamedEnumCodec.h"

enum class FitMode { Unconstrained, MinSize, PreferredSize };

inline constexpr EnumName<FitMode> kFitModeNames[] = {{FitMode::Unconstrained, "Unconstrained"},
                                                      {FitMode::MinSize, "MinSize"},
                                                      {FitMode::PreferredSize, "PreferredSize"}};
template <>
struct FieldCodec<FitMode> : NamedEnumCodec<FitMode, kFitModeNames> {};

class ContentSizeFitter : public Component {
    GLOBE_COMPONENT(ContentSizeFitter)
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sizes the rectangle along `axis` (0 horizontal, 1 vertical); the layout passes call it.
    void SetLayout(int axis);
};
