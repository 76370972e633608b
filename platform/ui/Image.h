#pragma once
// A sprite (or a plain colour when there is none), drawn simple, nine-sliced, tiled or filled.
#include <memory>

#include "platform/core/Asset.h"
#include "platform/core/render/NamedEnumCodec.h"
#include "platform/ui/Graphic.h"

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

inline constexpr EnumName<ImageType> kImageTypeNames[] = {{ImageType::Simple, "Simple"},
                                                          {ImageType::Sliced, "Sliced"},
                                                          {ImageType::Tiled, "Tiled"},
                                                          {ImageType::Filled, "Filled"}};
template <>
struct FieldCodec<ImageType> : NamedEnumCodec<ImageType, kImageTypeNames> {};
inline constexpr EnumName<FillMethod> kFillMethodNames[] = {{FillMethod::Horizontal, "Horizontal"},
                                                            {FillMethod::Vertical, "Vertical"},
                                                            {FillMethod::Radial90, "Radial90"},
                                                            {FillMethod::Radial180, "Radial180"},
                                                            {FillMethod::Radial360, "Radial360"}};
template <>
struct FieldCodec<FillMethod> : NamedEnumCodec<FillMethod, kFillMethodNames> {};

class Image : public Graphic {
    GLOBE_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Which edge or corner a fill starts from (0 = left / bottom / bottom-left, going round).
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    // The sprite drawn: the override when one is set, else `sprite`.
    std::shared_ptr<Sprite> overrideSprite() const { return m_overrideSprite ? m_overrideSprite : sprite; }
    void set_overrideSprite(std::shared_ptr<Sprite> s) { m_overrideSprite = std::move(s); }

    float fillAmount() const { return m_fillAmount; }
    void set_fillAmount(float v) { m_fillAmount = Mathf::Clamp01(v); }

    // Sprite pixels per canvas unit (the sprite's pixelsPerUnit over the canvas reference).
    float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite's rectangle; nothing without a sprite.
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    std::shared_ptr<Sprite> m_overrideSprite;
    float m_fillAmount = 1;
};
