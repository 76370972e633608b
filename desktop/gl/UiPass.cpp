/*
 * Turns the screen-space canvases into coloured, textured polygons in a DrawList. Build and
 * BuildForCamera share out the canvases by their draw camera and hand each one to BuildCanvas,
 * which settles layout, walks the tree for graphics and their clip rectangles, and passes each
 * graphic to the append method for its kind. Those methods work in the graphic's local space and
 * convert to world space just before adding vertices, while clip rectangles stay in canvas space.
 * The clip is state held by the DrawList, so it has to be set before a graphic is appended and
 * cleared after it.
 */
#include "desktop/gl/UiPass.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "desktop/gl/FontLibrary.h"
#include "desktop/gl/UiGeometry.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace {

// Points and uvs are matched by index, so both keep the polygon's order. The points lie in the
// rectangle's own plane, hence z = 0 before the transform.
void AppendPolygon(const UiPolygon& poly, const Matrix4x4& toWorld, Color color, TextureRef texture,
                   DrawList& out) {
    std::vector<Vector3> world;
    world.reserve(poly.points.size());
    for (Vector2 p : poly.points) world.push_back(toWorld.MultiplyPoint3x4({p.x, p.y, 0}));
    out.AddFan(world, poly.uvs, color, texture);
}

// The bounding rectangle of `rt` in the space `toPlane` maps world points into.
Rect BoundsIn(const RectTransform& rt, const Matrix4x4& toPlane) {
    Vector3 corners[4];
    rt.GetWorldCorners(corners);
    // Seeding from a real corner, not from zero, keeps the origin out of the bounds when the
    // rectangle lies away from it.
    Vector3 first = toPlane.MultiplyPoint3x4(corners[0]);
    Vector2 lo{first.x, first.y}, hi = lo;
    // All four corners count because `rt` may be rotated against the plane: a 100 x 100 square
    // turned by 45 degrees gets bounds of about 141 x 141. A rotated mask therefore clips to its
    // bounding rectangle, not to its tilted outline.
    for (Vector3 w : corners) {
        Vector3 p = toPlane.MultiplyPoint3x4(w);
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

// No value in `a` means unclipped, so the first mask's rectangle is taken whole.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::fmax(a->xMin(), b.xMin()), y0 = std::fmax(a->yMin(), b.yMin());
    float x1 = std::fmin(a->xMax(), b.xMax()), y1 = std::fmin(a->yMax(), b.yMax());
    // Disjoint rectangles collapse to zero size instead of a negative one: x ranges 0..10 and
    // 20..30 give x0 = 20 and x1 = 10, and the right edge is raised to 20. The result still holds
    // a value, so "nothing visible" stays distinct from "no clip".
    return Rect::MinMax(x0, y0, std::fmax(x0, x1), std::fmax(y0, y1));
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

// Walks the tree depth first, parent before children, so children paint over their parent and
// later siblings over earlier ones. The items hold plain pointers, so use them before the
// hierarchy changes.
std::vector<UiPass::Item> UiPass::ItemsInDrawOrder(Canvas* canvas) {
    std::vector<Item> out;
    if (!canvas || !canvas->isActiveAndEnabled()) return out;
    const Matrix4x4 toCanvas = canvas->transform()->worldToLocalMatrix();
    // `clip` is passed by value: a mask narrows it for its own object and descendants, while
    // siblings still get the parent's rectangle.
    std::function<void(Transform*, std::optional<Rect>)> visit = [&](Transform* t, std::optional<Rect> clip) {
        GameObject* go = t->gameObject();
        // Returning here drops the whole subtree. A disabled or culled graphic, by contrast, only
        // leaves itself out and its children are still visited.
        if (!go || !go->activeSelf()) return;
        // The mask clips its own graphic too.
        for (RectMask2D* mask : go->GetComponents<RectMask2D>())
            if (mask->enabled())
                if (RectTransform* rt = mask->rectTransform())
                    clip = Intersect(clip, BoundsIn(*rt, toCanvas));
        for (const auto& c : go->Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->IsAlive() && g->enabled() && !g->canvasRenderer().cull) out.push_back({g, clip});
        }
        for (Transform* child : t->Children()) visit(child, clip);
    };
    visit(canvas->transform(), std::nullopt);
    return out;
}

// Graphics that lie wholly outside their mask are still listed, because that test is made in
// BuildCanvas.
std::vector<Graphic*> UiPass::GraphicsInDrawOrder(Canvas* canvas) {
    std::vector<Graphic*> out;
    for (const Item& item : ItemsInDrawOrder(canvas)) out.push_back(item.graphic);
    return out;
}

// Together with BuildForCamera this splits the canvases by DrawCamera(): those without one are
// built here, the others only for the camera that matches.
void UiPass::Build(DrawList& out, FontLibrary* fonts) {
    for (Canvas* canvas : CanvasesInDrawOrder())
        if (!canvas->DrawCamera()) BuildCanvas(canvas, out, fonts);
}

void UiPass::BuildForCamera(const Camera& camera, DrawList& out, FontLibrary* fonts) {
    for (Canvas* canvas : CanvasesInDrawOrder())
        if (canvas->DrawCamera() == &camera) BuildCanvas(canvas, out, fonts);
}

void UiPass::BuildCanvas(Canvas* canvas, DrawList& out, FontLibrary* fonts) {
    // Layout has to settle first, since the matrices, bounds and text lines read below depend on
    // sizes and positions it may change.
    canvas->UpdateLayout();
    const Matrix4x4 toCanvas = canvas->transform()->worldToLocalMatrix();
    // Vertices are appended in world space but the clip rectangle is in canvas space, so a
    // ClipRect needs the matrices for both directions.
    const Matrix4x4 fromCanvas = canvas->transform()->localToWorldMatrix();
    for (const Item& item : ItemsInDrawOrder(canvas)) {
        Graphic* g = item.graphic;
        if (item.clip) {
            RectTransform* rt = g->rectTransform();
            // Both `continue` statements come before any SetClip call, so skipping a graphic
            // leaves no clip behind.
            if (!rt) continue;
            Rect bounds = BoundsIn(*rt, toCanvas);
            // Wholly outside: nothing to build, unless a text may spill past its rectangle.
            auto* text = dynamic_cast<Text*>(g);
            bool spills = text && (text->verticalOverflow == VerticalWrapMode::Overflow ||
                                   text->horizontalOverflow == HorizontalWrapMode::Overflow);
            if (!bounds.Overlaps(*item.clip) && !spills) continue;
            if (bounds.xMin() >= item.clip->xMin() && bounds.xMax() <= item.clip->xMax() &&
                bounds.yMin() >= item.clip->yMin() && bounds.yMax() <= item.clip->yMax())
                out.SetClip(std::nullopt);
            else
                out.SetClip(ClipRect{toCanvas, fromCanvas, *item.clip});
        }
        // A graphic of any other kind adds nothing.
        if (auto* image = dynamic_cast<Image*>(g))
            AppendImage(*image, out);
        else if (auto* raw = dynamic_cast<RawImage*>(g))
            AppendRawImage(*raw, out);
        else if (auto* text = dynamic_cast<Text*>(g); text && fonts)
            AppendText(*text, out, *fonts);
        // An unmasked item never touches the clip, so without this reset it would be cut by the
        // rectangle of the item before it.
        out.SetClip(std::nullopt);
    }
}

void UiPass::AppendImage(const Image& image, DrawList& out) {
    RectTransform* rt = image.rectTransform();
    if (!rt) return;
    Color color = image.EffectiveColor();
    // Nothing would show at zero alpha. A mask on the same object still cuts its children, since
    // clips are gathered in ItemsInDrawOrder without regard to colour.
    if (color.a <= 0) return;
    Rect rect = rt->rect();
    // Without a usable sprite the image is a plain rectangle in its colour. The size checks below
    // also keep the uv division away from zero.
    Rect uv{0, 0, 1, 1};
    TextureRef texture = TextureRef::White();
    std::shared_ptr<Sprite> sprite = image.overrideSprite();
    if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
        float tw = static_cast<float>(sprite->texture->width);
        float th = static_cast<float>(sprite->texture->height);
        // Sprite pixels become fractions of the texture: a sprite at x = 100, 100 wide, in a
        // texture 200 wide gets u from 0.5 to 1.
        uv =
            Rect(sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th);
        texture = TextureRef::Of(std::shared_ptr<const Texture2D>(sprite->texture));
        // Only the rectangle is refitted. The uv still covers the whole sprite, which then appears
        // undistorted.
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
    // A render texture takes precedence when both are set.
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
    // The two lists are read in step below, one giving a line's characters and width, the other
    // its top and height, so their sizes must agree.
    if (lines.empty() || infos.size() != lines.size()) return;

    Matrix4x4 toWorld = rt->localToWorldMatrix();
    // Glyphs are rasterised at the size they cover on screen, so they stay sharp when scaled. A
    // camera canvas's world units are not pixels: its scale factor says how many pixels a unit is.
    float scale = std::fabs(rt->lossyScale().y);
    if (Canvas* c = text.canvas(); c && c->rootCanvas()->DrawCamera()) {
        // Dividing by the root's own scale leaves the text's scale relative to its canvas. With
        // lossy scale 0.02, root scale 0.01 and scale factor 1.5 the result is 3, so a font size
        // of 20 is rasterised at 60 pixels.
        Canvas* root = c->rootCanvas();
        float rootScale = std::fabs(root->transform()->lossyScale().y);
        if (rootScale > 0) scale = scale / rootScale * root->scaleFactor();
    }
    if (scale <= 0) return;
    // At least one pixel, because AppendGlyphRun divides by this size.
    int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));

    Rect rect = rt->rect();
    // Line ranges index whole characters, not UTF-8 bytes, so the text is decoded before it is
    // sliced.
    std::u32string chars = Utf8::Decode(text.text);
    const Font* font = text.font.get();
    float ascender = fonts.AscenderRatio(font) * text.fontSize;
    // Relies on the alignment values running left, centre, right within each group of three: value
    // 4 gives 1, which is centred.
    int column = static_cast<int>(text.alignment) % 3;

    for (size_t li = 0; li < lines.size(); ++li) {
        const TextLine& line = lines[li];
        const UILineInfo& info = infos[li];
        // Half a unit of tolerance keeps a line that misses only by rounding. With the bottom edge
        // at -50, a line ending at -50.4 is drawn, while one ending at -51 stops the loop.
        if (text.verticalOverflow == VerticalWrapMode::Truncate &&
            info.topY - info.height < rect.yMin() - 0.5f)
            break;
        float x = column == 0   ? rect.xMin()
                  : column == 1 ? rect.center().x - line.width * 0.5f
                                : rect.xMax() - line.width;
        // Line height beyond the font size is split evenly above and below. Height 24, size 20 and
        // ascender 18 put the baseline 2 + 18 = 20 units under the line's top.
        float baseline = info.topY - (info.height - text.fontSize) * 0.5f - ascender;
        AppendGlyphRun(chars, line.startCharIdx, line.endCharIdx, x, baseline, font, text.fontSize, pixelSize,
                       text.fontStyle, toWorld, color, out, fonts);
    }
}

float UiPass::AppendGlyphRun(std::u32string_view chars, int first, int last, float x, float baseline,
                             const Font* font, int size, int pixelSize, FontStyle style,
                             const Matrix4x4& toWorld, Color color, DrawList& out, FontLibrary& fonts) {
    // Converts raster pixels back to layout units: size 20 rasterised at 40 gives 0.5, so a glyph
    // 16 pixels wide covers 8 units. Raster size changes sharpness, not the space a glyph takes.
    const float pixelToLocal = static_cast<float>(size) / static_cast<float>(pixelSize);
    const float atlasW = static_cast<float>(fonts.atlas().width());
    const float atlasH = static_cast<float>(fonts.atlas().height());
    for (int i = first; i < last && i < static_cast<int>(chars.size()); ++i) {
        char32_t c = chars[static_cast<size_t>(i)];
        // The layout keeps a carriage return inside its line but gives it no width; it has no picture.
        if (c == U'\r') continue;
        if (const FontLibrary::Glyph* g = fonts.GetGlyph(c, font, pixelSize, style); g && g->rect.width > 0) {
            // `left` and `top` are pixel offsets from the pen position and the baseline, and y
            // grows upwards, so the bottom edge is the top minus the height.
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
        // Characters without a picture, such as spaces, still move the pen. The advance uses the
        // layout size, so spacing does not shift with the rounding of `pixelSize`.
        x += fonts.Advance(c, font, size, style);
    }
    return x;
}
