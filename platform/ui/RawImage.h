#pragma once
// A texture drawn as it is (a camera's render texture, a downloaded picture), with a UV rectangle.
#include <memory>

#include "platform/core/Asset.h"
#include "platform/ui/Graphic.h"

class RawImage : public Graphic {
    GLOBE_COMPONENT(RawImage)
public:
    // At most one of the two is set; the setters keep it so.
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<RenderTexture> renderTexture;
    Rect uvRect{0, 0, 1, 1};

    void set_texture(std::shared_ptr<Texture2D> t) {
        texture = std::move(t);
        renderTexture = nullptr;
    }
    void set_texture(std::shared_ptr<RenderTexture> t) {
        renderTexture = std::move(t);
        texture = nullptr;
    }
    // The texture drawn, whichever kind it is (null when none).
    std::shared_ptr<Asset> mainTexture() const;
    // Sizes the rectangle to the texture's pixels times the UV rectangle.
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;
};
