/*
 * Finds the renderers one camera can see, turns them into a flat list of items in drawing order,
 * and builds world-space quads for those that are not meshes. Collect classifies items by
 * material, gives them a view depth and passes the list to Sort. The Append methods then take an
 * item's renderer and material and add geometry to a DrawList. The class keeps no state of its
 * own, and items point at live scene components without owning them, so a list must not be used
 * after those components are destroyed.
 */
#include "desktop/gl/ScenePass.h"

#include <algorithm>
#include <cmath>

#include "desktop/gl/FontLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/LineRenderer.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/core/render/TextMesh.h"
#include "platform/core/render/TrailRenderer.h"
#include "platform/ui/Utf8.h"

namespace {

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

std::shared_ptr<Material> DefaultMaterial() {
    // One per call is fine: it is only used for renderers that name no material.
    return Material::Create("Standard");
}

}  // namespace

// The kind is told from the shader's name alone, by a case-sensitive substring, so
// "Custom/DepthMask" counts as well.
bool ScenePass::IsDepthMask(const Material& m) {
    return Contains(m.shader, "DepthMask");
}

// The mask test has to come first: a depth mask whose colour has alpha 0 would otherwise be
// blended as a transparent item.
bool ScenePass::IsTransparent(const Material& m) {
    if (IsDepthMask(m)) return false;
    return m.color.a < 1.0f || Contains(m.shader, "Transparent") ||
           m.renderQueue >= Material::kTransparentQueue;
}

bool ScenePass::IsUnlit(const Material& m) {
    return Contains(m.shader, "Unlit") || Contains(m.shader, "Sprites") || Contains(m.shader, "UI/") ||
           Contains(m.shader, "GUI/");
}

// A queue equal to the geometry default is read as "not set", so a material given that value on
// purpose is moved too. With the default at 2000, a mask lands at 1990, while an explicit 2450 or
// 3100 is returned unchanged, whatever the shader.
int ScenePass::EffectiveQueue(const Material& m) {
    if (m.renderQueue != Material::kGeometryQueue) return m.renderQueue;
    if (IsDepthMask(m)) return Material::kGeometryQueue - 10;
    if (IsTransparent(m)) return Material::kTransparentQueue;
    return m.renderQueue;
}

std::vector<SceneItem> ScenePass::Collect(const Camera& camera) {
    std::vector<SceneItem> items;
    Vector3 eye = camera.transform()->position();
    Vector3 forward = camera.transform()->forward();
    // Takes a Component, not a Renderer, because text meshes go through the same test.
    auto visible = [&](const Component* c) {
        return c->isActiveAndEnabled() && InCullingMask(camera.cullingMask, c->gameObject()->layer);
    };
    // The distance is the depth along the view direction, not the straight line to the eye: with
    // the eye at z = -10 looking along +z, a centre at (5, 0, 0) gets 10. The order is the list
    // size before the push, so it is unique and grows with collection.
    auto add = [&](SceneItem item, Vector3 centre) {
        item.distance = Vector3::Dot(centre - eye, forward);
        item.order = static_cast<int>(items.size());
        items.push_back(std::move(item));
    };
    auto classify = [](SceneItem& item, std::shared_ptr<Material> m) {
        // Sprites, lines and text without a material blend with a plain white one: no
        // material is made for them each frame.
        if (!m && item.kind != SceneItem::Kind::Mesh) {
            item.queue = Material::kTransparentQueue;
            item.transparent = true;
            return;
        }
        // Only meshes reach this with no material. The other kinds have returned with
        // item.material still null, which the Append methods read as a white tint.
        if (!m) m = DefaultMaterial();
        item.queue = EffectiveQueue(*m);
        item.transparent = IsTransparent(*m);
        item.depthOnly = IsDepthMask(*m);
        item.material = std::move(m);
    };

    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        if (!visible(r) || !r->isVisible()) continue;
        // A text mesh's renderer draws the text (below), not a mesh.
        if (r->gameObject()->GetComponent<TextMesh>()) continue;
        auto* filter = r->gameObject()->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->vertices.empty()) continue;
        // One centre serves every pass of the renderer, so passes in the same queue tie on
        // distance and Sort falls back to collection order. That tie is what keeps later materials
        // over earlier ones.
        Vector3 centre = r->bounds().center;
        // Materials beyond the submeshes draw the last submesh again, each over the one before:
        // a globe's day map over its night map on one sphere.
        const int submeshes = std::max(1, filter->mesh->subMeshCount());
        // One submesh with two materials gives two passes, both on submesh 0. Three submeshes with
        // one material give three passes, all with material 0, because both indices are clamped to
        // their last entry.
        const int passes = std::max(submeshes, static_cast<int>(r->materials.size()));
        for (int s = 0; s < passes; ++s) {
            SceneItem item;
            item.kind = SceneItem::Kind::Mesh;
            item.renderer = r;
            item.submesh = std::min(s, submeshes - 1);
            item.sortingOrder = r->sortingOrder;
            std::shared_ptr<Material> m;
            // An empty material list leaves m null, and classify then supplies the default.
            if (!r->materials.empty())
                m = r->materials[std::min<size_t>(static_cast<size_t>(s), r->materials.size() - 1)];
            classify(item, m);
            add(std::move(item), centre);
        }
    }
    for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>()) {
        if (!visible(r) || !r->isVisible() || !r->sprite) continue;
        SceneItem item;
        item.kind = SceneItem::Kind::Sprite;
        item.renderer = r;
        item.sortingOrder = r->sortingOrder;
        classify(item, r->sharedMaterial());
        // Sprites blend at their edges whatever the material says.
        item.transparent = !item.depthOnly;
        // A sprite whose material sits in an opaque queue is lifted to the transparent one. Higher
        // queues are kept, so a material can still ask to draw later.
        if (item.queue < Material::kTransparentQueue && !item.depthOnly)
            item.queue = Material::kTransparentQueue;
        add(std::move(item), r->transform()->position());
    }
    // Shared by lines and trails, which follow the sprite rule for blending and queue but sort by
    // the middle of their bounds, not by the object's position.
    auto addStrip = [&](Renderer* r, SceneItem::Kind kind) {
        SceneItem item;
        item.kind = kind;
        item.renderer = r;
        item.sortingOrder = r->sortingOrder;
        classify(item, r->sharedMaterial());
        item.transparent = !item.depthOnly;
        if (item.queue < Material::kTransparentQueue && !item.depthOnly)
            item.queue = Material::kTransparentQueue;
        add(std::move(item), r->bounds().center);
    };
    for (LineRenderer* r : FindObjectsOfType<LineRenderer>())
        if (visible(r) && r->isVisible() && r->positionCount() >= 2) addStrip(r, SceneItem::Kind::Line);
    // One recorded point is enough for a trail, where a line needs two, because AppendStrip can
    // add the object's own position as the other end.
    for (TrailRenderer* r : FindObjectsOfType<TrailRenderer>())
        if (visible(r) && r->isVisible() && r->positionCount() >= 1) addStrip(r, SceneItem::Kind::Trail);
    for (TextMesh* t : FindObjectsOfType<TextMesh>()) {
        if (!visible(t) || t->text.empty()) continue;
        auto* r = t->gameObject()->GetComponent<MeshRenderer>();
        // Text with no MeshRenderer is still drawn, with sorting order 0 and no material. A
        // renderer that is present but disabled or not visible hides it.
        if (r && (!r->isActiveAndEnabled() || !r->isVisible())) continue;
        SceneItem item;
        item.kind = SceneItem::Kind::Text;
        item.renderer = r;
        item.text = t;
        item.sortingOrder = r ? r->sortingOrder : 0;
        classify(item, r ? r->sharedMaterial() : nullptr);
        item.transparent = !item.depthOnly;
        if (item.queue < Material::kTransparentQueue && !item.depthOnly)
            item.queue = Material::kTransparentQueue;
        add(std::move(item), t->transform()->position());
    }
    Sort(items);
    return items;
}

// Transparency is compared before the queue, so a see-through material in queue 2450 still draws
// after an opaque one in queue 2900. Sorting order counts only among transparent items. Those go
// far to near so that nearer ones blend over what lies behind them.
void ScenePass::Sort(std::vector<SceneItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const SceneItem& a, const SceneItem& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.transparent) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            if (a.distance != b.distance) return a.distance > b.distance;
        } else if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        return a.order < b.order;
    });
}

LineGeometry::Eye ScenePass::EyeOf(const Camera& camera) {
    return {camera.transform()->position(), camera.transform()->forward(), camera.orthographic};
}

// The sprite pointer is dereferenced unchecked, so callers must pass a renderer that has a sprite,
// as Collect ensures. A texture or scale without a positive size is turned away before it can
// become a divisor below.
void ScenePass::AppendSprite(const SpriteRenderer& r, const Material* material, DrawList& out) {
    const Sprite& sprite = *r.sprite;
    if (!sprite.texture || sprite.texture->width <= 0 || sprite.texture->height <= 0 ||
        sprite.pixelsPerUnit <= 0)
        return;
    Color color = r.color * (material ? material->color : Color::white());
    if (color.a <= 0) return;
    // The sprite's rect is in texture pixels and its pivot is a fraction of the size. At 100
    // pixels per unit, a 64-pixel width is 0.64 units, and a pivot of 0.5 puts the edges at -0.32
    // and 0.32.
    float w = sprite.rect.width / sprite.pixelsPerUnit;
    float h = sprite.rect.height / sprite.pixelsPerUnit;
    float x0 = -sprite.pivot.x * w, y0 = -sprite.pivot.y * h;
    float x1 = x0 + w, y1 = y0 + h;
    if (r.flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1;
    if (r.flipY) std::swap(y0, y1), y0 = -y0, y1 = -y1;
    float tw = static_cast<float>(sprite.texture->width), th = static_cast<float>(sprite.texture->height);
    float u0 = sprite.rect.x / tw, u1 = sprite.rect.xMax() / tw;
    float v0 = sprite.rect.y / th, v1 = sprite.rect.yMax() / th;
    Matrix4x4 m = r.transform()->localToWorldMatrix();
    // Corners run bottom-left, top-left, top-right, bottom-right in local space. The uv array must
    // keep the same order.
    const Vector3 p[4] = {m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x0, y1, 0}),
                          m.MultiplyPoint3x4({x1, y1, 0}), m.MultiplyPoint3x4({x1, y0, 0})};
    const Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    out.AddQuad(p, uv, color, TextureRef::Of(std::shared_ptr<const Texture2D>(sprite.texture)));
}

// The renderer's real type picks the branch, not item.kind. A null renderer or another type adds
// nothing.
void ScenePass::AppendStrip(const SceneItem& item, const LineGeometry::Eye& eye, DrawList& out) {
    const Material* m = item.material.get();
    Color tint = m ? m->color : Color::white();
    TextureRef texture = TextureRef::Of(m ? std::shared_ptr<const Texture2D>(m->mainTexture) : nullptr);
    if (auto* line = dynamic_cast<const LineRenderer*>(item.renderer)) {
        std::vector<Vector3> points(line->positions.size());
        for (int i = 0; i < line->positionCount(); ++i)
            points[static_cast<size_t>(i)] = line->WorldPosition(i);
        // Width and colour run linearly between the two ends: widths 0.2 and 0.1 give 0.15 at t =
        // 0.5. The material's colour multiplies the result.
        LineGeometry::AppendStrip(
            points, line->loop,
            [&](float t) { return line->startWidth + (line->endWidth - line->startWidth) * t; },
            [&](float t) { return Color::LerpUnclamped(line->startColor, line->endColor, t) * tint; }, eye,
            texture, out);
    } else if (auto* trail = dynamic_cast<const TrailRenderer*>(item.renderer)) {
        // The trail starts at the object (newest point) and thins out towards the oldest.
        std::vector<Vector3> points = trail->GetPositions();
        // Reversing puts the newest point first, so the start width and start colour fall at the
        // object's end of the trail.
        std::reverse(points.begin(), points.end());
        Vector3 head = trail->transform()->position();
        // The object's position is added only when the newest point is not already there, which
        // avoids a segment of almost no length.
        if (points.empty() || Vector3::Distance(points.front(), head) > 1e-4f)
            points.insert(points.begin(), head);
        LineGeometry::AppendStrip(
            points, false,
            [&](float t) { return trail->startWidth + (trail->endWidth - trail->startWidth) * t; },
            [&](float t) { return Color::LerpUnclamped(trail->startColor, trail->endColor, t) * tint; }, eye,
            texture, out);
    }
}

// Works in two scales: layout is measured in points at the font size, while glyph bitmaps come at
// a pixel size chosen for the screen. pixelToPoint joins the two, so the choice of bitmap size
// alters sharpness but not layout.
void ScenePass::AppendTextMesh(const TextMesh& t, const Material* material, float pixelsPerUnit,
                               FontLibrary& fonts, DrawList& out) {
    const int size = t.fontSize > 0 ? t.fontSize : 13;
    // A line of 3D text is size / 10 units tall at character size 1.
    const float unitsPerPoint = t.characterSize * 0.1f;
    const Font* font = t.font.get();
    std::u32string chars = Utf8::Decode(t.text);
    struct Line {
        size_t start, end;
        float width;
    };
    std::vector<Line> lines;
    size_t start = 0;
    float width = 0;
    // The loop goes one step past the last character to close the final line. Ranges leave out the
    // newline, and a trailing newline yields an empty last line that still adds to the block's
    // height.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i] == U'\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            continue;
        }
        // A tab is a fixed run of tabSize spaces, not a jump to the next tab stop. The drawing
        // loop below must advance by the same amount, or alignment would use wrong widths.
        if (chars[i] == U'\t')
            width += fonts.Advance(U' ', font, size, FontStyle::Normal) * static_cast<float>(t.tabSize);
        else
            width += fonts.Advance(chars[i], font, size, FontStyle::Normal);
    }
    float lineHeight = TextLayout::LineHeight(size, t.lineSpacing);
    float blockW = 0;
    for (const Line& l : lines) blockW = std::max(blockW, l.width);
    float blockH = lineHeight * static_cast<float>(lines.size());
    // The anchor's value is read as row * 3 + column, so the enum's order matters. Value 4 is
    // middle centre: a block 100 wide and 40 high gets left = -50 and top = 20, with y pointing
    // up.
    int anchor = static_cast<int>(t.anchor);
    float left = anchor % 3 == 0 ? 0 : anchor % 3 == 1 ? -blockW * 0.5f : -blockW;
    float top = anchor / 3 == 0 ? 0 : anchor / 3 == 1 ? blockH * 0.5f : blockH;

    float worldPerPoint = unitsPerPoint * std::fabs(t.transform()->lossyScale().y);
    // Rounding to multiples of 4 keeps small camera moves from asking for a new glyph size every
    // time: 41.2 pixels becomes 40. The clamp to 8..128 bounds the bitmaps for very distant or
    // very close text.
    int pixelSize = static_cast<int>(std::lround(size * worldPerPoint * pixelsPerUnit / 4.0f)) * 4;
    pixelSize = std::clamp(pixelSize, 8, 128);
    float pixelToPoint = static_cast<float>(size) / static_cast<float>(pixelSize);
    float ascender = fonts.AscenderRatio(font) * size;
    Color color = t.color * (material ? material->color : Color::white());
    Matrix4x4 m = t.transform()->localToWorldMatrix();
    const float atlasW = static_cast<float>(fonts.atlas().width());
    const float atlasH = static_cast<float>(fonts.atlas().height());
    // Only x and y are converted from points. offsetZ is already in the object's local units.
    auto toWorld = [&](float x, float y) {
        return m.MultiplyPoint3x4({x * unitsPerPoint, y * unitsPerPoint, t.offsetZ});
    };

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // Alignment moves a line inside the block, whose width is that of the widest line: a line
        // of 60 in a block of 100 shifts by 20 when centred.
        float x = left + (t.alignment == TextAlignment::Left     ? 0
                          : t.alignment == TextAlignment::Center ? (blockW - line.width) * 0.5f
                                                                 : blockW - line.width);
        float lineTop = top - lineHeight * static_cast<float>(li);
        // Half of the spacing beyond the font size goes above the text. With line height 20, size
        // 16 and ascender 12, the baseline is 2 + 12 = 14 points below the line's top.
        float baseline = lineTop - (lineHeight - size) * 0.5f - ascender;
        for (size_t i = line.start; i < line.end; ++i) {
            char32_t c = chars[i];
            if (c == U'\t') {
                x += fonts.Advance(U' ', font, size, FontStyle::Normal) * static_cast<float>(t.tabSize);
                continue;
            }
            // A character with no glyph or an empty bitmap adds no quad, but the pen still moves
            // on below.
            if (const FontLibrary::Glyph* g = fonts.GetGlyph(c, font, pixelSize, FontStyle::Normal);
                g && g->rect.width > 0) {
                float x0 = x + g->left * pixelToPoint, y1 = baseline + g->top * pixelToPoint;
                float x1 = x0 + g->rect.width * pixelToPoint, y0 = y1 - g->rect.height * pixelToPoint;
                float u0 = g->rect.x / atlasW, u1 = (g->rect.x + g->rect.width) / atlasW;
                float v0 = g->rect.y / atlasH, v1 = (g->rect.y + g->rect.height) / atlasH;
                const Vector3 p[4] = {toWorld(x0, y0), toWorld(x0, y1), toWorld(x1, y1), toWorld(x1, y0)};
                // V runs the other way from sprites: the glyph's top edge takes the smaller v,
                // since its atlas rect starts at the top row.
                const Vector2 uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
                out.AddQuad(p, uv, color, TextureRef::Glyphs());
            }
            // The advance is taken at the font size, not the bitmap size, so it agrees with the
            // widths measured above and the text does not change length as the camera moves.
            x += fonts.Advance(c, font, size, FontStyle::Normal);
        }
    }
}
