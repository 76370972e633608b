/*
 * Turns the running scene into GL draws, with GlDevice making nearly all the GL calls. Init has to
 * succeed before Render does anything, and Shutdown takes the renderer back to that idle state.
 * Render clears the window, goes through the cameras, those with a target texture first, and then
 * lays the screen UI on top. Sprites, lines, trails, text and canvases are gathered on the CPU in
 * one shared stream, while meshes are drawn directly from their own buffers. The stream therefore
 * has to be drawn and emptied whenever the kind of drawing or its state changes, or the order on
 * screen would break.
 */
#include "desktop/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "desktop/gl/FontLibrary.h"
#include "desktop/gl/FreeTypeTextLayout.h"
#include "desktop/gl/GlDevice.h"
#include "desktop/gl/RenderMath.h"
#include "desktop/gl/ScenePass.h"
#include "desktop/gl/UiPass.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Light.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/tracking/camera/CameraBackground.h"

// What lasts between frames. `stream` is scratch space that each user leaves empty for the next;
// `fonts` and `layout` stay null when the font could not be loaded, and Render then goes on
// without text.
struct GlRenderer::State {
    std::unique_ptr<GlDevice> device = std::make_unique<GlDevice>();
    std::shared_ptr<FontLibrary> fonts;
    std::shared_ptr<FreeTypeTextLayout> layout;
    ::DrawList stream;
    Overlay overlay;
    bool ready = false;
};

namespace {

// Scenes without a directional light draw lit materials at full brightness instead of black.
constexpr Color kAmbient{0.38f, 0.40f, 0.44f, 1};

// Gathers the lights anew each frame, so a light that was switched off or turned shows at once. An
// empty result makes Render use white ambient light.
std::vector<GlLight> DirectionalLights() {
    std::vector<GlLight> out;
    for (Light* l : FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled() && l->type == LightType::Directional)
            out.push_back({l->transform()->forward().normalized(), l->color * l->intensity});
    return out;
}

// The camera picture over the whole viewport, in clip space, before anything else of the pass: it
// neither tests nor writes depth, so the 3D content drawn after it always lies in front.
void DrawCameraBackground(GlDevice& device, const Camera& camera, const PixelRect& viewport,
                          ::DrawList& stream) {
    auto* background = camera.gameObject()->GetComponent<CameraBackground>();
    if (!background || !background->isActiveAndEnabled()) return;
    std::shared_ptr<const Texture2D> picture = background->texture();
    if (!picture) {
        // With no picture yet only the colour is replaced; depth keeps what the camera's own clear
        // left.
        device.Clear(viewport, true, background->idleColor, false);
        return;
    }
    // The rectangle is used as texture coordinates below. For example, x 0, y 0.125, width 1,
    // height 0.75 gives the bottom corners v = 0.875 and the top corners v = 0.125.
    const Rect r =
        background->CoverRect(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    const Vector3 corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    // The picture is stored top row first, so its top (y = 0) is the quad's top edge.
    const Vector2 uv[4] = {
        {r.x, r.y + r.height}, {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}};
    stream.Clear();
    stream.AddQuad(corners, uv, Color::white(), TextureRef::Of(picture));
    GlDrawState state;
    // The corners are already in clip space, from -1 to 1, so no camera matrix may move them.
    state.mvp = Matrix4x4::identity();
    device.DrawList(stream, state, nullptr);
    // The caller appends the camera's scene items to this same stream next; a quad left here would
    // be drawn again with them.
    stream.Clear();
}

}  // namespace

GlRenderer::GlRenderer() : m_state(std::make_unique<State>()) {}
// The context may be gone by now, so the device is told to forget its objects first. After
// Shutdown there is no device left to tell.
GlRenderer::~GlRenderer() {
    if (m_state->device) m_state->device->Abandon();
}

void GlRenderer::Shutdown() {
    m_state->device.reset();
    m_state->ready = false;
}

bool GlRenderer::Init(std::string& error) {
    // Shutdown destroys the device, so a later Init needs a new one.
    if (!m_state->device) m_state->device = std::make_unique<GlDevice>();
    if (!m_state->device->Init(error)) return false;
    std::string fontError;
    m_state->fonts = FontLibrary::Create(fontError);
    if (!m_state->fonts) {
        // Pictures still draw; text is left out.
        Debug::LogError(fontError);
    } else {
        m_state->layout = std::make_shared<FreeTypeTextLayout>(m_state->fonts);
        TextLayout::Set(m_state->layout);
        Debug::Log("[GlRenderer] text uses " + m_state->fonts->defaultFontPath());
    }
    m_state->ready = true;
    return true;
}

void GlRenderer::Render(int width, int height) {
    State& s = *m_state;
    if (!s.ready || !s.device || width <= 0 || height <= 0) return;
    GlDevice& device = *s.device;
    FontLibrary* fonts = s.fonts.get();
    // Another engine may have started since Init (tests, restarts): keep its text layout in step.
    if (s.layout && TextLayout::Current() != s.layout) TextLayout::Set(s.layout);
    if (fonts) fonts->BeginFrame();
    device.Collect();

    const GlyphAtlas* atlas = fonts ? &fonts->atlas() : nullptr;
    const PixelRect screen{0, 0, width, height};
    device.BindTarget(nullptr, width, height);
    device.Clear(screen, true, Color::black(), true);

    std::vector<GlLight> lights = DirectionalLights();
    device.SetLights(lights, lights.empty() ? Color::white() : kAmbient);

    // Cameras drawing into textures go first, so the screen's cameras and the UI see this frame's picture.
    std::vector<Camera*> cameras = Camera::allCameras();
    // The partition is stable, so each group keeps its order from allCameras: screen A, texture B,
    // screen C, texture D becomes B, D, A, C.
    std::stable_partition(cameras.begin(), cameras.end(),
                          [](Camera* c) { return c->targetTexture != nullptr; });
    for (Camera* camera : cameras) {
        std::shared_ptr<const RenderTexture> target = camera->targetTexture;
        PixelRect size = device.BindTarget(target, width, height);
        // The camera's rect is taken against the bound target's size, which for a render texture
        // differs from the window's.
        PixelRect viewport = RenderMath::Viewport(camera->rect, size.width, size.height);
        if (viewport.width <= 0 || viewport.height <= 0) continue;
        device.SetViewport(viewport);
        switch (camera->clearFlags) {
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor: {
                Color bg = camera->backgroundColor;
                // The screen has no use for a transparent background; a texture keeps it.
                if (!target) bg.a = 1;
                device.Clear(viewport, true, bg, true);
                break;
            }
            case CameraClearFlags::Depth:
                device.Clear(viewport, false, Color::black(), true);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        // This comes after the clear, so the picture or idle colour replaces the background colour
        // whatever the clear flags are.
        DrawCameraBackground(device, *camera, viewport, s.stream);
        const Matrix4x4 viewProjection = RenderMath::ViewProjection(*camera);
        const LineGeometry::Eye eye = ScenePass::EyeOf(*camera);
        // State for streamed items: they are tested against the depth of meshes already drawn, but
        // depthWrite stays false, so they do not hide what is drawn after them.
        GlDrawState streamState;
        streamState.mvp = viewProjection;
        streamState.blend = true;
        streamState.depthTest = true;
        auto flush = [&] {
            device.DrawList(s.stream, streamState, atlas);
            s.stream.Clear();
        };
        // Items are drawn in the order Collect returns them. Neighbouring streamed items share one
        // draw: sprite, line, mesh, text becomes sprite and line together, then the mesh, then the
        // text.
        for (const SceneItem& item : ScenePass::Collect(*camera)) {
            const Material* material = item.material.get();
            if (item.kind != SceneItem::Kind::Mesh) {
                switch (item.kind) {
                    case SceneItem::Kind::Sprite:
                        ScenePass::AppendSprite(*static_cast<SpriteRenderer*>(item.renderer), material,
                                                s.stream);
                        break;
                    case SceneItem::Kind::Line:
                    case SceneItem::Kind::Trail:
                        ScenePass::AppendStrip(item, eye, s.stream);
                        break;
                    case SceneItem::Kind::Text:
                        if (fonts)
                            ScenePass::AppendTextMesh(
                                *item.text, material,
                                RenderMath::PixelsPerUnit(*camera, item.distance,
                                                          static_cast<float>(viewport.height)),
                                *fonts, s.stream);
                        break;
                    case SceneItem::Kind::Mesh:
                        break;
                }
                continue;
            }
            // Whatever was streamed before this mesh has to reach the target first to keep that
            // order.
            flush();
            auto* filter = item.renderer->gameObject()->GetComponent<MeshFilter>();
            if (!filter || !filter->mesh) continue;
            Matrix4x4 model = item.renderer->transform()->localToWorldMatrix();
            GlDrawState state;
            // Mesh vertices are in local space and need the model matrix, whereas the stream is
            // drawn with the view projection alone.
            state.mvp = viewProjection * model;
            state.normalMatrix = RenderMath::NormalMatrix(model);
            state.color = material->color;
            state.uvTransform = {material->mainTextureScale.x, material->mainTextureScale.y,
                                 material->mainTextureOffset.x, material->mainTextureOffset.y};
            state.lit = !ScenePass::IsUnlit(*material);
            state.depthTest = true;
            // Transparent meshes are hidden by nearer opaque ones but leave depth untouched, so
            // later items behind them still blend in.
            state.depthWrite = !item.transparent;
            state.blend = item.transparent;
            // A depth-only item changes no colour, yet hides later items behind it.
            state.colorWrite = !item.depthOnly;
            state.cullBack = true;
            bool untextured = material->shader.find("Unlit/Color") != std::string::npos || item.depthOnly;
            TextureRef texture =
                untextured ? TextureRef::White()
                           : TextureRef::Of(std::shared_ptr<const Texture2D>(material->mainTexture));
            device.DrawMesh(filter->mesh, item.submesh, texture, state);
        }
        // Draws the items after the last mesh, so the canvases start from an empty stream and come
        // after the whole scene.
        flush();
        // Camera canvases lie in the camera's world: 3D content in front of them hides them.
        UiPass::BuildForCamera(*camera, s.stream, fonts);
        if (!s.stream.empty()) {
            GlDrawState canvasState;
            canvasState.mvp = viewProjection;
            canvasState.blend = true;
            canvasState.depthTest = true;
            device.DrawList(s.stream, canvasState, atlas);
            s.stream.Clear();
        }
    }

    // Screen-space UI over everything, in the engine's screen units mapped onto the window.
    device.BindTarget(nullptr, width, height);
    // The last camera may have left a render texture bound or a smaller viewport set.
    device.SetViewport(screen);
    s.stream.Clear();
    UiPass::Build(s.stream, fonts);
    if (s.overlay && fonts && s.layout) s.overlay(s.stream, *fonts, *s.layout);
    GlDrawState uiState;
    // The engine's screen size may differ from the window's: at 1920 units across a 1280 pixel
    // window, x = 960 lands on pixel 640.
    uiState.mvp =
        RenderMath::ScreenOrtho(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    uiState.blend = true;
    device.DrawList(s.stream, uiState, atlas);
    s.stream.Clear();
    // glClear obeys the write masks, and the UI state asks for no depth writes, so both masks are
    // opened again for whoever clears next.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

// Replaces the earlier overlay; an empty function turns it off, as Render tests it before calling.
void GlRenderer::set_overlay(Overlay overlay) {
    m_state->overlay = std::move(overlay);
}

// glGetString returns null on failure, such as without a current context; that part then reads
// "?".
std::string GlRenderer::RendererString() {
    auto str = [](GLenum name) {
        const GLubyte* text = glGetString(name);
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string("?");
    };
    return str(GL_VENDOR) + " / " + str(GL_RENDERER) + " / " + str(GL_VERSION);
}
