#include "desktop/gl/UiPass.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "desktop/gl/FontLibrary.h"
#include "desktop/gl/UiGeometry.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace {

void AppendPolygon(const UiPolygon& poly, const Matrix4x4& toWorld, Color color, TextureRef texture,
                   DrawList& out) {
    std::vector<Vector3> world;
    world.reserve(poly.points.size());
    for (Vector2 p : poly.points) world.push_back(toWorld.MultiplyPoint3x4({p.x, p.y, 0}));
    out.AddFan(world, poly.uvs, color, texture);
}

}  // namespace

std::vector<Canvas*> UiPass::CanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::ActiveRootCanvases())
        if (c->renderMode != RenderMode::WorldSpace) out.push_back(c);
    // The list comes top-most first.
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Graphic*> UiPass::GraphicsInDrawOrder(Canvas* canvas) {
    std::vector<Graphic*> out;
    if (!canvas || !canvas->isActiveAndEnabled()) return out;
    std::function<void(Transform*)> visit = [&](Transform* t) {
        GameObject* go = t->gameObject();
        if (!go || !go->activeSelf()) return;
        for (const auto& c : go->Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->IsAlive() && g->enabled() && !g->canvasRenderer().cull) out.push_back(g);
        }
        for (Transform* child : t->Children()) visit(child);
    };
    visit(canvas->transform());
    return out;
}

void UiPass::Build(DrawList& out, FontLibrary* fonts) {
    for (Canvas* canvas : CanvasesInDrawOrder()) {
        canvas->UpdateLayout();
        for (Graphic* g : GraphicsInDrawOrder(canvas)) {
            if (auto* image = dynamic_cast<Image*>(g))
                AppendImage(*image, out);
            else if (auto* raw = dynamic_cast<RawImage*>(g))
                AppendRawImage(*raw, out);
            else if (auto* text = dynamic_cast<Text*>(g); text && fonts)
                AppendText(*text, out, *fonts);
        }
    }
}

void UiPass::AppendImage(const Image& image, DrawList& out) {
    RectTransform* rt = image.rectTransform();
    if (!rt) return;
    Color color = image.EffectiveColor();
    if (color.a <= 0) return;
    Rect rect = rt->rect();
    Rect uv{0, 0, 1, 1};
    TextureRef texture = TextureRef::White();
    std::shared_ptr<Sprite> sprite = image.overrideSprite();
    if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
        float tw = static_cast<float>(sprite->texture->width);
        float th = static_cast<float>(sprite->texture->height);
        uv =
            Rect(sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th);
        texture = TextureRef::Of(std::shared_ptr<const Texture2D>(sprite->texture));
        if (image.preserveAspect && (image.type == ImageType::Simple || image.type == ImageType::Filled))
            rect = UiGeometry::FitAspect(rect, sprite->rect.size(), rt->pivot);
    }
    Matrix4x4 toWorld = rt->localToWorldMatrix();
    // FIXME: sprites carry no border, so Sliced and Tiled images draw as Simple ones.
    if (image.type == ImageType::Filled) {
        for (const UiPolygon& poly : UiGeometry::Filled(rect, uv, image.fillMethod, image.fillOrigin,
                                                        image.fillClockwise, image.fillAmount()))
            AppendPolygon(poly, toWorld, color, texture, out);
        return;
    }
    AppendPolygon(UiGeometry::Quad(rect, uv), toWorld, color, texture, out);
}

void UiPass::AppendRawImage(const RawImage& image, DrawList& out) {
    RectTransform* rt = image.rectTransform();
    if (!rt) return;
    Color color = image.EffectiveColor();
    if (color.a <= 0) return;
    TextureRef texture = image.renderTexture
                             ? TextureRef::Of(std::shared_ptr<const RenderTexture>(image.renderTexture))
                             : TextureRef::Of(std::shared_ptr<const Texture2D>(image.texture));
    AppendPolygon(UiGeometry::Quad(rt->rect(), image.uvRect), rt->localToWorldMatrix(), color, texture, out);
}

void UiPass::AppendText(const Text& text, DrawList& out, FontLibrary& fonts) {
    RectTransform* rt = text.rectTransform();
    if (!rt || text.text.empty() || text.fontSize <= 0) return;
    Color color = text.EffectiveColor();
    if (color.a <= 0) return;
    const std::vector<TextLine>& lines = text.GetLayoutLines();
    const std::vector<UILineInfo>& infos = text.GetLines();
    if (lines.empty() || infos.size() != lines.size()) return;

    Matrix4x4 toWorld = rt->localToWorldMatrix();
    // Glyphs are rasterised at the size they cover on screen, so they stay sharp when scaled.
    float scale = std::fabs(rt->lossyScale().y);
    if (scale <= 0) return;
    int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));

    Rect rect = rt->rect();
    std::u32string chars = Utf8::Decode(text.text);
    const Font* font = text.font.get();
    float ascender = fonts.AscenderRatio(font) * text.fontSize;
    int column = static_cast<int>(text.alignment) % 3;

    for (size_t li = 0; li < lines.size(); ++li) {
        const TextLine& line = lines[li];
        const UILineInfo& info = infos[li];
        if (text.verticalOverflow == VerticalWrapMode::Truncate &&
            info.topY - info.height < rect.yMin() - 0.5f)
            break;
        float x = column == 0   ? rect.xMin()
                  : column == 1 ? rect.center().x - line.width * 0.5f
                                : rect.xMax() - line.width;
        float baseline = info.topY - (info.height - text.fontSize) * 0.5f - ascender;
        AppendGlyphRun(chars, line.startCharIdx, line.endCharIdx, x, baseline, font, text.fontSize, pixelSize,
                       text.fontStyle, toWorld, color, out, fonts);
    }
}

float UiPass::AppendGlyphRun(std::u32string_view chars, int first, int last, float x, float baseline,
                             const Font* font, int size, int pixelSize, FontStyle style,
                             const Matrix4x4& toWorld, Color color, DrawList& out, FontLibrary& fonts) {
    const float pixelToLocal = static_cast<float>(size) / static_cast<float>(pixelSize);
    const float atlasW = static_cast<float>(fonts.atlas().width());
    const float atlasH = static_cast<float>(fonts.atlas().height());
    for (int i = first; i < last && i < static_cast<int>(chars.size()); ++i) {
        char32_t c = chars[static_cast<size_t>(i)];
        // The layout keeps a carriage return inside its line but gives it no width; it has no picture.
        if (c == U'\r') continue;
        if (const FontLibrary::Glyph* g = fonts.GetGlyph(c, font, pixelSize, style); g && g->rect.width > 0) {
            float x0 = x + g->left * pixelToLocal;
            float y1 = baseline + g->top * pixelToLocal;
            float x1 = x0 + g->rect.width * pixelToLocal;
            float y0 = y1 - g->rect.height * pixelToLocal;
            float u0 = g->rect.x / atlasW, u1 = (g->rect.x + g->rect.width) / atlasW;
            float v0 = g->rect.y / atlasH, v1 = (g->rect.y + g->rect.height) / atlasH;
            const Vector3 p[4] = {
                toWorld.MultiplyPoint3x4({x0, y0, 0}), toWorld.MultiplyPoint3x4({x0, y1, 0}),
                toWorld.MultiplyPoint3x4({x1, y1, 0}), toWorld.MultiplyPoint3x4({x1, y0, 0})};
            // Atlas rows run top-down, so a glyph's top is its smaller v.
            const Vector2 uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
            out.AddQuad(p, uv, color, TextureRef::Glyphs());
        }
        x += fonts.Advance(c, font, size, style);
    }
    return x;
}
