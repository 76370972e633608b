/*
 * Registers the image settings and derives the size an image asks for from its sprite. The
 * preferred sizes divide the sprite's pixels by pixelsPerUnit, and SetNativeSize writes those same
 * sizes to the rectangle, with an override sprite taking the place of the plain one throughout.
 */
#include "platform/ui/Image.h"

#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"

GLOBE_REGISTER(Image, [](auto& t) {
    RegisterGraphicFields(t);
    t.Field("sprite", &Image::sprite);
    // "type" names the component in a document entry, so the image type goes by another key.
    t.Field("imageType", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("fillCenter", &Image::fillCenter);
    t.Field("preserveAspect", &Image::preserveAspect);
    // Goes through the setter, so a value read from a document is clamped to 0..1 as well.
    t.template Property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount(); },
        [](Image& i, const float& v) { i.set_fillAmount(v); });
});

float Image::pixelsPerUnit() const {
    float reference = 100;
    if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit;
    auto s = overrideSprite();
    float spritePpu = s && s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100.0f;
    // A sprite of 200 pixels per unit on a canvas with reference 100 gives 2, so 300 pixels become
    // 150 canvas units.
    return reference > 0 ? spritePpu / reference : 1.0f;
}

float Image::preferredWidth() const {
    auto s = overrideSprite();
    return s ? s->rect.width / pixelsPerUnit() : 0;
}

float Image::preferredHeight() const {
    auto s = overrideSprite();
    return s ? s->rect.height / pixelsPerUnit() : 0;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !overrideSprite()) return;
    // With the anchors together, sizeDelta is the size itself; with them apart it would be added
    // to the span between them.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {preferredWidth(), preferredHeight()};
}
