#include "desktop/gl/DrawList.h"

GlVertex DrawList::MakeVertex(Vector3 p, Vector2 uv, Color c) {
    return GlVertex{p.x, p.y, p.z, 0, 0, -1, uv.x, uv.y, c.r, c.g, c.b, c.a};
}

void DrawList::Extend(TextureRef texture, int vertices) {
    const bool glyphs = texture.kind == TextureRef::Kind::GlyphAtlas;
    if (glyphs)
        for (size_t i = m_vertices.size() - static_cast<size_t>(vertices); i < m_vertices.size(); ++i)
            m_vertices[i].nx = 1;
    if (!m_commands.empty() &&
        m_commands.back().first + m_commands.back().count == static_cast<int>(m_vertices.size()) - vertices) {
        DrawCommand& last = m_commands.back();
        const bool lastGlyphsOnly = last.texture.kind == TextureRef::Kind::GlyphAtlas;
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

void DrawList::AddQuad(const Vector3 p[4], const Vector2 uv[4], const Color colors[4], TextureRef texture) {
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i : kOrder) m_vertices.push_back(MakeVertex(p[i], uv[i], colors[i]));
    Extend(texture, 6);
}

void DrawList::AddFan(const std::vector<Vector3>& p, const std::vector<Vector2>& uv, Color color,
                      TextureRef texture) {
    if (p.size() < 3 || uv.size() != p.size()) return;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        m_vertices.push_back(MakeVertex(p[0], uv[0], color));
        m_vertices.push_back(MakeVertex(p[i], uv[i], color));
        m_vertices.push_back(MakeVertex(p[i + 1], uv[i + 1], color));
    }
    Extend(texture, static_cast<int>(3 * (p.size() - 2)));
}

void DrawList::AddTriangle(const GlVertex& a, const GlVertex& b, const GlVertex& c, TextureRef texture) {
    m_vertices.push_back(a);
    m_vertices.push_back(b);
    m_vertices.push_back(c);
    Extend(texture, 3);
}
