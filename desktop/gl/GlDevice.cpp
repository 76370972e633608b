/*
 * Owns the OpenGL objects behind drawing and copies textures, meshes and streamed vertices into
 * them when they are missing or stale. One shader program serves both streamed geometry and
 * meshes. Init must succeed on a current context first; a pass then binds a target, sets viewport
 * and lights, and calls DrawList or DrawMesh, which get textures from TextureFor and set GL state
 * through Apply. The caches are keyed by object address and hold weak pointers, so a reused
 * address is noticed and Collect can drop entries whose source has died.
 */
#include "desktop/gl/GlDevice.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "desktop/gl/GlyphAtlas.h"
#include "platform/core/Asset.h"
#include "platform/core/Debug.h"
#include "platform/core/render/Mesh.h"

namespace {

// Must equal the array sizes in the fragment shader, since SetLights uploads this many entries.
constexpr int kMaxLights = 4;

// u_uvTransform scales by xy, then shifts by zw: with (0.5, 1, 0.25, 0) a u of 1 becomes 0.75. The
// normal's x is passed on unrotated as v_glyph, because streamed geometry uses it as a flag and
// not as a direction.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_mvp;
uniform mat4 u_normalMatrix;
uniform vec4 u_uvTransform;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_normal;
out float v_glyph;
void main() {
    v_glyph = a_normal.x;
    gl_Position = u_mvp * vec4(a_position, 1.0);
    v_uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
    v_color = a_color;
    v_normal = mat3(u_normalMatrix) * a_normal;
}
)";

// Light directions point away from the light, hence the minus sign: a surface facing the light has
// dot(n, -dir) = 1. Ambient 0.2 plus a white light at dot 0.5 scales the colour by 0.7; alpha is
// not lit.
const char* kFragmentShader = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec3 v_normal;
in float v_glyph;
uniform sampler2D u_tex;
uniform sampler2D u_atlas;
uniform vec4 u_color;
uniform int u_lit;
uniform int u_coverage;
uniform int u_lightCount;
uniform vec3 u_lightDir[4];
uniform vec3 u_lightColor[4];
uniform vec3 u_ambient;
out vec4 o_color;
void main() {
    // In streamed geometry a vertex with normal x = 1 is a glyph: coverage from the atlas.
    vec4 t = (u_coverage == 1 && v_glyph > 0.5) ? vec4(1.0, 1.0, 1.0, texture(u_atlas, v_uv).r)
                                                : texture(u_tex, v_uv);
    vec4 c = t * u_color * v_color;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        vec3 light = u_ambient;
        for (int i = 0; i < u_lightCount; ++i) light += max(dot(n, -u_lightDir[i]), 0.0) * u_lightColor[i];
        c.rgb *= light;
    }
    o_color = c;
}
)";

bool Compile(GLenum type, const char* source, GLuint& out, std::string& error) {
    out = glCreateShader(type);
    glShaderSource(out, 1, &source, nullptr);
    glCompileShader(out);
    GLint ok = 0;
    glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetShaderInfoLog(out, sizeof log, nullptr, log);
    error = std::string("[GlDevice] shader did not compile: ") + log;
    return false;
}

// Needs the vertex array and its vertex buffer bound: each pointer call records the buffer bound
// at that moment. The locations match the layout qualifiers in the vertex shader.
void SetAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(GlVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, r)));
}

// Works on the texture bound now. GL's default minifying filter needs mipmaps, and a texture with
// one level would sample as black under it, so the plain filter has to be set. Pass true only for
// textures that have their smaller levels.
void SetSampling(bool mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

struct GlDevice::Texture {
    std::weak_ptr<const Texture2D> source;
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    ~Texture() {
        if (id) glDeleteTextures(1, &id);
    }
};

struct GlDevice::MeshBuffers {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    size_t vertexCount = 0;
    std::vector<std::pair<size_t, size_t>> submeshes;  // first index, count
    ~MeshBuffers() {
        if (ebo) glDeleteBuffers(1, &ebo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

struct GlDevice::Target {
    std::weak_ptr<const RenderTexture> source;
    GLuint fbo = 0, color = 0, depth = 0;
    PixelRect size;
    ~Target() {
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (color) glDeleteTextures(1, &color);
        if (fbo) glDeleteFramebuffers(1, &fbo);
    }
};

GlDevice::GlDevice() = default;

// Deletes GL objects, so their context must still be current; when it is gone, call Abandon first.
GlDevice::~GlDevice() {
    m_textures.clear();
    m_meshes.clear();
    m_targets.clear();
    if (m_atlasTexture) glDeleteTextures(1, &m_atlasTexture);
    if (m_white) glDeleteTextures(1, &m_white);
    if (m_streamVbo) glDeleteBuffers(1, &m_streamVbo);
    if (m_streamVao) glDeleteVertexArrays(1, &m_streamVao);
    if (m_program) glDeleteProgram(m_program);
}

bool GlDevice::Init(std::string& error) {
    // epoxy packs the version as major * 10 + minor, so 33 is 3.3, and 21 would be reported as
    // 2.1.
    if (epoxy_gl_version() < 33) {
        error = "[GlDevice] OpenGL 3.3 is needed, the context offers " +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    GLuint vs = 0, fs = 0;
    if (!Compile(GL_VERTEX_SHADER, kVertexShader, vs, error) ||
        !Compile(GL_FRAGMENT_SHADER, kFragmentShader, fs, error)) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(m_program, sizeof log, nullptr, log);
        error = std::string("[GlDevice] shader program did not link: ") + log;
        return false;
    }
    auto loc = [&](const char* name) { return glGetUniformLocation(m_program, name); };
    // Filled by position, so this list must keep the order of the fields in m_u. A name the linker
    // dropped gives -1, which the glUniform calls ignore.
    m_u = {loc("u_mvp"),      loc("u_normalMatrix"), loc("u_color"),  loc("u_uvTransform"),
           loc("u_lit"),      loc("u_coverage"),     loc("u_tex"),    loc("u_lightCount"),
           loc("u_lightDir"), loc("u_lightColor"),   loc("u_ambient")};
    glUseProgram(m_program);
    // Samplers take texture unit numbers, not ids: pictures are on unit 0, the glyph atlas on unit
    // 1. DrawList binds by this split.
    glUniform1i(m_u.tex, 0);
    glUniform1i(glGetUniformLocation(m_program, "u_atlas"), 1);
    glUniform3f(m_u.ambient, 1, 1, 1);
    glUniform1i(m_u.lightCount, 0);

    glGenVertexArrays(1, &m_streamVao);
    glGenBuffers(1, &m_streamVbo);
    // The vertex array remembers which buffer the attributes read, so DrawList can give that
    // buffer new storage for each list without setting the attributes again.
    glBindVertexArray(m_streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_streamVbo);
    SetAttributes();
    glBindVertexArray(0);

    // Used for untextured geometry: sampling gives 1 in each channel, so the vertex and draw
    // colours pass unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetSampling(false);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-pixel row of 5
    // pixels would be read as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return glGetError() == GL_NO_ERROR || (error = "[GlDevice] GL reported an error during set-up", false);
}

// Zeroes the ids so that the destructors skip their GL deletes, for when the context has gone
// before the device. No GL call is made here.
void GlDevice::Abandon() {
    for (auto& [key, t] : m_textures) t->id = 0;
    for (auto& [key, m] : m_meshes) m->vao = m->vbo = m->ebo = 0;
    for (auto& [key, t] : m_targets) t->fbo = t->color = t->depth = 0;
    m_atlasTexture = m_white = m_streamVbo = m_streamVao = m_program = 0;
}

void GlDevice::Collect() {
    std::erase_if(m_textures, [](const auto& e) { return e.second->source.expired(); });
    std::erase_if(m_meshes, [](const auto& e) { return e.second->source.expired(); });
    std::erase_if(m_targets, [](const auto& e) { return e.second->source.expired(); });
}

// Binds the screen for a null target, otherwise the render texture's framebuffer, which is made on
// first use. Returns the pixel area for the caller to use as viewport; the viewport itself is not
// set.
PixelRect GlDevice::BindTarget(const std::shared_ptr<const RenderTexture>& target, int screenW, int screenH) {
    if (!target) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return {0, 0, screenW, screenH};
    }
    PixelRect size = RenderMath::RenderTargetSize(*target, m_maxTextureSize);
    auto& slot = m_targets[target.get()];
    // The lock comparison catches a new render texture at the address of a dead one. A size change
    // replaces the whole target, and the old one's GL objects are deleted with it.
    if (!slot || slot->source.lock() != target || !(slot->size == size)) {
        slot = std::make_unique<Target>();
        slot->source = target;
        slot->size = size;
        glGenFramebuffers(1, &slot->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, slot->fbo);
        glGenTextures(1, &slot->color);
        glBindTexture(GL_TEXTURE_2D, slot->color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        SetSampling(false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot->color, 0);
        if (target->depth > 0) {
            glGenRenderbuffers(1, &slot->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, slot->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, slot->depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Debug::LogError("[GlDevice] render texture \"" + target->name + "\" framebuffer is incomplete");
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | (slot->depth ? GL_DEPTH_BUFFER_BIT : 0));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, slot->fbo);
    return slot->size;
}

void GlDevice::SetViewport(const PixelRect& v) {
    glViewport(v.x, v.y, v.width, v.height);
}

// glClear ignores the viewport but obeys the write masks. The scissor keeps it inside `v`, and the
// masks are turned on because an earlier Apply may have left them off.
void GlDevice::Clear(const PixelRect& v, bool color, Color c, bool depth) {
    if (!color && !depth) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    glDisable(GL_SCISSOR_TEST);
}

// Lights past the fourth are dropped, so list order decides which ones count. Unused slots stay
// zero and the shader's loop stops before them.
void GlDevice::SetLights(const std::vector<GlLight>& lights, Color ambient) {
    glUseProgram(m_program);
    float dirs[3 * kMaxLights] = {}, colors[3 * kMaxLights] = {};
    int n = 0;
    for (const GlLight& l : lights) {
        if (n == kMaxLights) break;
        dirs[3 * n] = l.direction.x, dirs[3 * n + 1] = l.direction.y, dirs[3 * n + 2] = l.direction.z;
        colors[3 * n] = l.color.r, colors[3 * n + 1] = l.color.g, colors[3 * n + 2] = l.color.b;
        ++n;
    }
    glUniform1i(m_u.lightCount, n);
    glUniform3fv(m_u.lightDir, kMaxLights, dirs);
    glUniform3fv(m_u.lightColor, kMaxLights, colors);
    glUniform3f(m_u.ambient, ambient.r, ambient.g, ambient.b);
}

// Returns the GL id for a reference, uploading first when the cached copy is missing or stale. It
// may bind textures on whichever unit is active, so callers bind their own afterwards. `coverage`
// comes back true only for the glyph atlas.
unsigned GlDevice::TextureFor(const TextureRef& ref, const GlyphAtlas* atlas, bool& coverage) {
    coverage = false;
    switch (ref.kind) {
        case TextureRef::Kind::None:
            return m_white;
        case TextureRef::Kind::GlyphAtlas: {
            if (!atlas) return m_white;
            coverage = true;
            if (!m_atlasTexture) {
                glGenTextures(1, &m_atlasTexture);
                glBindTexture(GL_TEXTURE_2D, m_atlasTexture);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width(), atlas->height(), 0, GL_RED,
                             GL_UNSIGNED_BYTE, atlas->pixels().data());
                SetSampling(false);
                m_atlasVersion = atlas->version();
            } else if (m_atlasVersion != atlas->version()) {
                glBindTexture(GL_TEXTURE_2D, m_atlasTexture);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas->width(), atlas->height(), GL_RED,
                                GL_UNSIGNED_BYTE, atlas->pixels().data());
                m_atlasVersion = atlas->version();
            }
            return m_atlasTexture;
        }
        case TextureRef::Kind::Render: {
            // Makes the target when no camera has drawn into it yet, then puts the binding back.
            GLint bound = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            BindTarget(ref.renderTexture, 0, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
            return m_targets[ref.renderTexture.get()]->color;
        }
        case TextureRef::Kind::Texture:
            break;
    }
    const Texture2D& tex = *ref.texture;
    // RGBA takes four bytes a pixel, so 2 x 2 needs 16. With fewer, GL would read past the end of
    // the array, so such a texture draws white. The casts come before the product to keep it out
    // of int range limits.
    if (tex.width <= 0 || tex.height <= 0 ||
        tex.pixels.size() < static_cast<size_t>(tex.width) * static_cast<size_t>(tex.height) * 4)
        return m_white;
    auto& slot = m_textures[&tex];
    bool fresh = !slot || slot->source.lock() != ref.texture;
    if (fresh) {
        slot = std::make_unique<Texture>();
        slot->source = ref.texture;
        glGenTextures(1, &slot->id);
    }
    glBindTexture(GL_TEXTURE_2D, slot->id);
    if (tex.streamed && !fresh && slot->width == tex.width && slot->height == tex.height) {
        // A camera picture: the same storage each frame, no mipmaps to rebuild.
        if (slot->version != tex.version) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width, tex.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            tex.pixels.data());
            slot->version = tex.version;
        }
        return slot->id;
    }
    if (fresh || slot->version != tex.version || slot->width != tex.width || slot->height != tex.height) {
        if (tex.width > m_maxTextureSize || tex.height > m_maxTextureSize)
            Debug::LogWarning("[GlDevice] texture \"" + tex.name + "\" is larger than this GL allows");
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width, tex.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex.pixels.data());
        // The mipmap filter set next needs the smaller levels; streamed pictures go without them
        // and use the plain filter.
        if (!tex.streamed) glGenerateMipmap(GL_TEXTURE_2D);
        SetSampling(!tex.streamed);
        slot->version = tex.version;
        slot->width = tex.width;
        slot->height = tex.height;
    }
    return slot->id;
}

// Returns buffers that match the mesh, refilling vertices and indices when its version or vertex
// count changed. The pointer belongs to m_meshes and is good until the entry is replaced or
// collected.
GlDevice::MeshBuffers* GlDevice::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    auto& slot = m_meshes[mesh.get()];
    bool fresh = !slot || slot->source.lock() != mesh;
    if (!fresh && slot->version == mesh->version && slot->vertexCount == mesh->vertices.size())
        return slot.get();
    if (fresh) {
        slot = std::make_unique<MeshBuffers>();
        slot->source = mesh;
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ebo);
        // The attribute set-up and the index buffer binding are stored in the bound vertex array.
        // Only the array is unbound at the end; unbinding the index buffer first would erase it
        // from the array.
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        SetAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ebo);
        glBindVertexArray(0);
    }
    const Mesh* source = mesh.get();
    Mesh withNormals;
    if (mesh->normals.size() != mesh->vertices.size()) {
        // Lighting needs normals; a mesh made without them gets smooth ones.
        withNormals = *mesh;
        withNormals.RecalculateNormals();
        source = &withNormals;
    }
    std::vector<GlVertex> vertices(source->vertices.size());
    // Short or absent arrays get a default per vertex: a normal towards -z, uv (0, 0) and white,
    // which leaves the draw colour unchanged in the shader's product.
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vector3 p = source->vertices[i];
        Vector3 n = i < source->normals.size() ? source->normals[i] : Vector3{0, 0, -1};
        Vector2 uv = i < source->uv.size() ? source->uv[i] : Vector2{0, 0};
        Color c = i < source->colors.size() ? source->colors[i] : Color::white();
        vertices[i] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    }
    std::vector<uint32_t> indices;
    slot->submeshes.clear();
    // A mesh without submeshes is treated as having one, taken from its plain triangle list, so
    // submesh 0 can still be drawn.
    for (int s = 0; s < std::max(1, mesh->subMeshCount()); ++s) {
        std::vector<int> tris = mesh->subMeshCount() > 0 ? mesh->GetTriangles(s) : mesh->triangles;
        size_t first = indices.size();
        for (int i : tris)
            if (i >= 0 && static_cast<size_t>(i) < vertices.size())
                indices.push_back(static_cast<uint32_t>(i));
        size_t count = indices.size() - first;
        // Keeps whole triangles: 7 indices become 6, and the resize drops the spare one so that
        // the next submesh starts right after.
        count -= count % 3;
        indices.resize(first + count);
        slot->submeshes.emplace_back(first, count);
    }
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GlVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    slot->version = mesh->version;
    slot->vertexCount = mesh->vertices.size();
    return slot.get();
}

// Sets blending, depth and culling on or off explicitly, so a draw does not depend on what the one
// before left behind.
void GlDevice::Apply(const GlDrawState& s, bool coverage) {
    glUseProgram(m_program);
    glUniformMatrix4fv(m_u.mvp, 1, GL_FALSE, &s.mvp.m[0][0]);
    glUniformMatrix4fv(m_u.normalMatrix, 1, GL_FALSE, &s.normalMatrix.m[0][0]);
    glUniform4f(m_u.color, s.color.r, s.color.g, s.color.b, s.color.a);
    glUniform4f(m_u.uvTransform, s.uvTransform.x, s.uvTransform.y, s.uvTransform.z, s.uvTransform.w);
    glUniform1i(m_u.lit, s.lit ? 1 : 0);
    glUniform1i(m_u.coverage, coverage ? 1 : 0);
    if (s.blend) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that a render texture gathers coverage: 0.5 over 0.5 gives
        // 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (s.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // With the depth test off GL writes no depth, whatever this mask says.
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    GLboolean c = s.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, c);
    if (s.cullBack) {
        // Front faces wind clockwise on screen.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// Draws the runs in command order, so without a depth test later ones cover earlier ones. The
// parameter type needs `::` because inside the class the plain name means this method.
void GlDevice::DrawList(const ::DrawList& list, const GlDrawState& state, const GlyphAtlas* atlas) {
    if (list.empty()) return;
    // Textures are resolved before the stream is bound: resolving may upload or make a target.
    std::vector<unsigned> textures;
    textures.reserve(list.commands().size());
    bool glyphs = false;
    for (const DrawCommand& cmd : list.commands()) {
        bool coverage = false;
        textures.push_back(TextureFor(cmd.texture, atlas, coverage));
        if (coverage) {
            glyphs = true;
            textures.back() = m_white;
        }
    }
    // The atlas is bound whenever there is one, because a run filed under a picture may hold glyph
    // vertices too.
    if (glyphs || atlas) {
        bool coverage = false;
        unsigned atlasId = atlas ? TextureFor(TextureRef::Glyphs(), atlas, coverage) : m_white;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, atlasId);
    }
    glBindVertexArray(m_streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_streamVbo);
    const auto bytes = static_cast<GLsizeiptr>(list.vertices().size() * sizeof(GlVertex));
    // Null data gives the buffer fresh storage, so the driver need not wait for draws still
    // reading the old vertices.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.vertices().data());
    // Coverage is on for the entire list; each vertex's normal x then picks the atlas or the run's
    // texture.
    Apply(state, true);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < list.commands().size(); ++i) {
        const DrawCommand& cmd = list.commands()[i];
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glDrawArrays(GL_TRIANGLES, cmd.first, cmd.count);
    }
    glBindVertexArray(0);
}

// Brings a texture onto the GPU ahead of its first draw. With no atlas passed, a glyph reference
// uploads nothing.
void GlDevice::Upload(const TextureRef& texture) {
    bool coverage = false;
    TextureFor(texture, nullptr, coverage);
}

void GlDevice::DrawMesh(const std::shared_ptr<const Mesh>& mesh, int submesh, const TextureRef& texture,
                        const GlDrawState& state) {
    if (!mesh || mesh->vertices.empty()) return;
    bool coverage = false;
    unsigned tex = TextureFor(texture, nullptr, coverage);
    MeshBuffers* buffers = MeshFor(mesh);
    if (submesh < 0 || static_cast<size_t>(submesh) >= buffers->submeshes.size()) return;
    auto [first, count] = buffers->submeshes[static_cast<size_t>(submesh)];
    if (count == 0) return;
    // Coverage is off: a mesh normal may really be (1, 0, 0), which must not be read as the glyph
    // flag.
    Apply(state, false);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(buffers->vao);
    // GL takes the start as a byte offset into the index buffer: first index 36 is byte 144.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(uint32_t)));
    glBindVertexArray(0);
}
