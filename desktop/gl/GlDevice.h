#pragma once
// The thin layer over OpenGL 3.3 core: one shader program, the per-frame vertex stream, and the
// GPU copies of textures, meshes and render targets, each kept while its asset lives and
// refreshed when the asset's `version` (or size) changes. Everything above it builds plain data.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/gl/DrawList.h"
#include "desktop/gl/RenderMath.h"
#include "platform/core/Matrix4x4.h"

class GlyphAtlas;
class Mesh;

struct GlLight {
    Vector3 direction;  // the way the light travels
    Color color;        // times intensity
};

// Uniform state of one draw.
struct GlDrawState {
    Matrix4x4 mvp;
    Matrix4x4 normalMatrix;
    Color color = Color::white();
    Vector4 uvTransform{1, 1, 0, 0};  // scale xy, offset zw
    bool lit = false;
    bool blend = false;
    bool depthTest = false;
    bool depthWrite = false;
    bool colorWrite = true;
    bool cullBack = false;
};

class GlDevice {
public:
    GlDevice();
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    bool Init(std::string& error);
    // Forgets every GL object without deleting it: for when the context is already gone (its
    // objects went with it). The destructor then makes no GL call.
    void Abandon();
    int maxTextureSize() const { return m_maxTextureSize; }

    // Drops GPU copies of assets that are gone.
    void Collect();

    // Binds the screen (null) or a render texture's framebuffer, sized from the texture.
    // Returns the target's size in pixels.
    PixelRect BindTarget(const std::shared_ptr<const RenderTexture>& target, int screenW, int screenH);
    void Clear(const PixelRect& viewport, bool color, Color clearColor, bool depth);
    void SetViewport(const PixelRect& viewport);

    void SetLights(const std::vector<GlLight>& lights, Color ambient);

    // Brings the texture's GPU copy up to date without drawing (a camera picture ahead of its pass).
    void Upload(const TextureRef& texture);
    // Draws a CPU-built list; every command samples its texture (the atlas as coverage).
    void DrawList(const ::DrawList& list, const GlDrawState& state, const GlyphAtlas* atlas);
    // Draws one submesh of a mesh with a texture (null: white).
    void DrawMesh(const std::shared_ptr<const Mesh>& mesh, int submesh, const TextureRef& texture,
                  const GlDrawState& state);

private:
    struct Texture;
    struct MeshBuffers;
    struct Target;
    unsigned TextureFor(const TextureRef& ref, const GlyphAtlas* atlas, bool& coverage);
    MeshBuffers* MeshFor(const std::shared_ptr<const Mesh>& mesh);
    void Apply(const GlDrawState& state, bool coverage);

    unsigned m_program = 0;
    unsigned m_streamVao = 0;
    unsigned m_streamVbo = 0;
    unsigned m_white = 0;
    unsigned m_atlasTexture = 0;
    uint64_t m_atlasVersion = 0;
    int m_maxTextureSize = 2048;
    struct Uniforms {
        int mvp = -1, normalMatrix = -1, color = -1, uvTransform = -1, lit = -1, coverage = -1, tex = -1;
        int lightCount = -1, lightDir = -1, lightColor = -1, ambient = -1;
    } m_u;
    std::unordered_map<const void*, std::unique_ptr<Texture>> m_textures;
    std::unordered_map<const void*, std::unique_ptr<MeshBuffers>> m_meshes;
    std::unordered_map<const void*, std::unique_ptr<Target>> m_targets;
};
