#pragma once
// What one camera draws: the renderers its culling mask sees, classified by material (opaque,
// depth-only mask, transparent) and sorted: depth masks and opaque geometry by render queue then
// front to back, transparent things by queue, sorting order, then back to front. Sprites, lines,
// trails and 3D text are built as CPU geometry in world space.
#include <memory>
#include <vector>

#include "desktop/gl/DrawList.h"
#include "desktop/gl/LineGeometry.h"

class Camera;
class FontLibrary;
class Material;
class Renderer;
class SpriteRenderer;
class TextMesh;

struct SceneItem {
    enum class Kind { Mesh, Sprite, Line, Trail, Text };
    Kind kind = Kind::Mesh;
    Renderer* renderer = nullptr;  // null for a text mesh without a renderer
    TextMesh* text = nullptr;
    std::shared_ptr<Material> material;
    int submesh = 0;
    int queue = 0;
    int sortingOrder = 0;
    float distance = 0;  // from the camera, along its view direction
    bool transparent = false;
    bool depthOnly = false;
    int order = 0;  // collection order, the last tie-break
};

class ScenePass {
public:
    static bool InCullingMask(int mask, int layer) {
        return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
    }
    static bool IsTransparent(const Material& m);
    static bool IsDepthMask(const Material& m);
    static bool IsUnlit(const Material& m);
    // The queue a material draws in: its own, or the transparent queue for a transparent shader
    // left at the geometry default, or just before geometry for a depth mask.
    static int EffectiveQueue(const Material& m);

    static std::vector<SceneItem> Collect(const Camera& camera);
    static void Sort(std::vector<SceneItem>& items);

    static LineGeometry::Eye EyeOf(const Camera& camera);
    static void AppendSprite(const SpriteRenderer& sprite, const Material* material, DrawList& out);
    // Lines and trails.
    static void AppendStrip(const SceneItem& item, const LineGeometry::Eye& eye, DrawList& out);
    // `pixelsPerUnit` is how many screen pixels one world unit at the text covers, to pick the
    // size its glyphs are rasterised at.
    static void AppendTextMesh(const TextMesh& text, const Material* material, float pixelsPerUnit,
                               FontLibrary& fonts, DrawList& out);
};
