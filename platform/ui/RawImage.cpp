/*
 * Picks the texture a raw image draws and derives its natural size, the texture's pixels times the
 * UV rectangle: 256 pixels at a UV width of 0.5 prefer 128.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/RectTransform.h"

GLOBE_REGISTER(RawImage, [](auto& t) {
    RegisterGraphicFields(t);
    t.Field("texture", &RawImage::texture);
    t.Field("uvRect", &RawImage::uvRect);
});

std::shared_ptr<Asset> RawImage::mainTexture() const {
    if (texture) return texture;
    return renderTexture;
}

float RawImage::preferredWidth() const {
    if (texture) return texture->width * uvRect.width;
    if (renderTexture) return renderTexture->width * uvRect.width;
    return 0;
}

float RawImage::preferredHeight() const {
    if (texture) return texture->height * uvRect.height;
    if (renderTexture) return renderTexture->height * uvRect.height;
    return 0;
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !mainTexture()) return;
    // With the anchors together, sizeDelta is the size itself and not an addition to the parent's.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {preferredWidth(), preferredHeight()};
}
