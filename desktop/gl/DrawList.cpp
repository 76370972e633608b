/*
 * Collects triangles in one vertex array and joins neighbours into a single draw command where
 * their textures allow, without changing their order. Quads, fans and single triangles all go
 * through AddPolygon, which cuts them to the clip rectangle if one is set, then EmitFan, which
 * appends the triangles, and Extend, which assigns them to a command. Polygons must be convex, as
 * both the cutting and the fan rely on it.
 */
#include "desktop/gl/DrawList.h"

namespace {

GlVertex Lerp(const GlVertex& a, const GlVertex& b, float t) {
    // Walks the vertex as a run of floats starting at x, so position, normal, uv and colour blend
    // together. GlVertex must hold only floats and keep x first.
    const float* pa = &a.x;
    const float* pb = &b.x;
    GlVertex out = a;
    float* po = &out.x;
    for (size_t i = 0; i < sizeof(GlVertex) / sizeof(float); ++i) po[i] = pa[i] + (pb[i] - pa[i]) * t;
    return out;
}

// Keeps the part of a convex polygon (positions in plane space) where `side` is not negative.
template <class Side>
void ClipAgainst(std::vector<GlVertex>& poly, Side side) {
    if (poly.empty()) return;
    std::vector<GlVertex> out;
    out.reserve(poly.size() + 1);
    for (size_t i = 0; i < poly.size(); ++i) {
        const GlVertex& a = poly[i];
        const GlVertex& b = poly[(i + 1) % poly.size()];
        float da = side(a), db = side(b);
        if (da >= 0) out.push_back(a);
        // The signs differ here, so da - db cannot be zero: with da = 3 and db = -1 the cut lies
        // at t = 3 / 4. A corner exactly on the edge counts as inside.
        if ((da >= 0) != (db >= 0)) out.push_back(Lerp(a, b, da / (da - db)));
    }
    poly.swap(out);
}

}  // namespace

GlVertex DrawList::MakeVertex(Vector3 p, Vector2 uv, Color c) {
    return GlVertex{p.x, p.y, p.z, 0, 0, -1, uv.x, uv.y, c.r, c.g, c.b, c.a};
}

void DrawList::Extend(TextureRef texture, int vertices) {
    const bool glyphs = texture.kind == TextureRef::Kind::GlyphAtlas;
    // The new vertices are already at the end of the array. Each glyph vertex carries its own mark
    // in nx, because it may share a command with another texture.
    if (glyphs)
        for (size_t i = m_vertices.size() - static_cast<size_t>(vertices); i < m_vertices.size(); ++i)
            m_vertices[i].nx = 1;
    if (!m_commands.empty() &&
        m_commands.back().first + m_commands.back().count == static_cast<int>(m_vertices.size()) - vertices) {
        DrawCommand& last = m_commands.back();
        const bool lastGlyphsOnly = last.texture.kind == TextureRef::Kind::GlyphAtlas;
        // Six glyph vertices followed by six of image A become one command of 12 with A's texture;
        // six of image B then start a new command.
        if (glyphs || last.texture == texture || lastGlyphsOnly) {
            if (lastGlyphsOnly && !glyphs) last.texture = texture;
            last.count += vertices;
            return;
        }
    }
    m_commands.push_back({texture, static_cast<int>(m_vertices.size()) - vertices, vertices});
}

void DrawList::AddQuad(const Vector3 p[4], const Vector2 uv[4], Color color, TextureRef texture) {
    const Color colors[4] = {color, color, color, color};
    AddQuad(p, uv, colors, texture);
}

void DrawList::EmitFan(const GlVertex* polygon, size_t count, TextureRef texture) {
    // Also catches polygons that were clipped away entirely. A quad passes and gives 3 * (4 - 2) =
    // 6 vertices.
    if (count < 3) return;
    for (size_t i = 1; i + 1 < count; ++i) {
        m_vertices.push_back(polygon[0]);
        m_vertices.push_back(polygon[i]);
        m_vertices.push_back(polygon[i + 1]);
    }
    Extend(texture, static_cast<int>(3 * (count - 2)));
}

void DrawList::AddPolygon(const GlVertex* polygon, size_t count, TextureRef texture) {
    if (!m_clip) return EmitFan(polygon, count, texture);
    std::vector<GlVertex> poly(polygon, polygon + count);
    // The clip rectangle is axis-aligned only in plane space, so the corners move there for the
    // four cuts and back afterwards.
    for (GlVertex& v : poly) {
        Vector3 q = m_clip->toPlane.MultiplyPoint3x4({v.x, v.y, v.z});
        v.x = q.x, v.y = q.y, v.z = q.z;
    }
    const Rect r = m_clip->rect;
    ClipAgainst(poly, [&](const GlVertex& v) { return v.x - r.xMin(); });
    ClipAgainst(poly, [&](const GlVertex& v) { return r.xMax() - v.x; });
    ClipAgainst(poly, [&](const GlVertex& v) { return v.y - r.yMin(); });
    ClipAgainst(poly, [&](const GlVertex& v) { return r.yMax() - v.y; });
    for (GlVertex& v : poly) {
        Vector3 q = m_clip->fromPlane.MultiplyPoint3x4({v.x, v.y, v.z});
        v.x = q.x, v.y = q.y, v.z = q.z;
    }
    EmitFan(poly.data(), poly.size(), texture);
}

void DrawList::AddQuad(const Vector3 p[4], const Vector2 uv[4], const Color colors[4], TextureRef texture) {
    const GlVertex quad[4] = {MakeVertex(p[0], uv[0], colors[0]), MakeVertex(p[1], uv[1], colors[1]),
                              MakeVertex(p[2], uv[2], colors[2]), MakeVertex(p[3], uv[3], colors[3])};
    AddPolygon(quad, 4, texture);
}

void DrawList::AddFan(const std::vector<Vector3>& p, const std::vector<Vector2>& uv, Color color,
                      TextureRef texture) {
    // Points and uvs pair up by index, so a mismatch drops the whole shape.
    if (p.size() < 3 || uv.size() != p.size()) return;
    std::vector<GlVertex> poly;
    poly.reserve(p.size());
    for (size_t i = 0; i < p.size(); ++i) poly.push_back(MakeVertex(p[i], uv[i], color));
    AddPolygon(poly.data(), poly.size(), texture);
}

void DrawList::AddTriangle(const GlVertex& a, const GlVertex& b, const GlVertex& c, TextureRef texture) {
    const GlVertex triangle[3] = {a, b, c};
    AddPolygon(triangle, 3, texture);
}
