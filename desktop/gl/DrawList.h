#pragma once
// Geometry built on the CPU each frame (sprites, lines, UI quads, glyphs) and the draw commands
// that cut it into runs sharing one texture and blend state. Built without a GL context; the
// renderer uploads the vertices once per pass and draws the commands in order.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector.h"

class Texture2D;
class RenderTexture;

struct GlVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};

// What a run of triangles samples: nothing (white), a picture, a camera's target, or the glyph atlas
// (whose single channel is coverage).
struct TextureRef {
    enum class Kind { None, Texture, Render, GlyphAtlas };
    Kind kind = Kind::None;
    // Shared so the renderer's texture cache can tell a texture that died from a new one at the
    // same address.
    std::shared_ptr<const Texture2D> texture;
    std::shared_ptr<const RenderTexture> renderTexture;
    bool operator==(const TextureRef& o) const {
        return kind == o.kind && texture == o.texture && renderTexture == o.renderTexture;
    }

    static TextureRef White() { return {}; }
    static TextureRef Of(std::shared_ptr<const Texture2D> t) {
        return t ? TextureRef{Kind::Texture, std::move(t), nullptr} : TextureRef{};
    }
    static TextureRef Of(std::shared_ptr<const RenderTexture> t) {
        return t ? TextureRef{Kind::Render, nullptr, std::move(t)} : TextureRef{};
    }
    static TextureRef Glyphs() { return {Kind::GlyphAtlas, nullptr, nullptr}; }
};

// A run's texture is bound beside the glyph atlas, and each vertex says which one it samples
// (GlVertex::nx = 1 for glyphs), so labels and the sprites between them share one draw call.
struct DrawCommand {
    TextureRef texture;  // GlyphAtlas when the run has glyphs only
    int first = 0;       // first vertex
    int count = 0;       // vertices, three per triangle
};

// A rectangle that geometry is cut to, in a plane's own coordinates (a canvas's): `toPlane` maps
// world points into it, `fromPlane` back.
struct ClipRect {
    Matrix4x4 toPlane;
    Matrix4x4 fromPlane;
    Rect rect;
};

class DrawList {
public:
    // Cuts every triangle added from now on to `clip` (none: nothing is cut). Parts outside add no
    // vertices; cut edges interpolate uvs and colours.
    void SetClip(std::optional<ClipRect> clip) { m_clip = std::move(clip); }

    // Four corners in order bottom-left, top-left, top-right, bottom-right, as two triangles.
    void AddQuad(const Vector3 p[4], const Vector2 uv[4], Color color, TextureRef texture);
    void AddQuad(const Vector3 p[4], const Vector2 uv[4], const Color colors[4], TextureRef texture);
    // A convex fan around p[0].
    void AddFan(const std::vector<Vector3>& p, const std::vector<Vector2>& uv, Color color,
                TextureRef texture);
    void AddTriangle(const GlVertex& a, const GlVertex& b, const GlVertex& c, TextureRef texture);

    void Clear() {
        m_vertices.clear();
        m_commands.clear();
    }
    bool empty() const { return m_vertices.empty(); }
    const std::vector<GlVertex>& vertices() const { return m_vertices; }
    const std::vector<DrawCommand>& commands() const { return m_commands; }

    static GlVertex MakeVertex(Vector3 p, Vector2 uv, Color c);

private:
    // Continues the last command when it samples the same texture (glyphs go with any), else
    // starts a new one.
    void Extend(TextureRef texture, int vertices);
    // Adds the convex polygon as a fan, cut to the clip rectangle when there is one.
    void AddPolygon(const GlVertex* polygon, size_t count, TextureRef texture);
    void EmitFan(const GlVertex* polygon, size_t count, TextureRef texture);
    std::optional<ClipRect> m_clip;
    std::vector<GlVertex> m_vertices;
    std::vector<DrawCommand> m_commands;
};
