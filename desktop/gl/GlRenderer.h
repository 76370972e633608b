#pragma once

#include <functional>
#include <memory>
#include <string>

class DrawList;
class FontLibrary;
class TextLayout;

// Draws the current engine's scenes (cameras, then UI canvases) into the bound GL 3.3 core
// context. Call Init once after the context exists, then Render from the engine's Render hook.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles shaders and loads the UI font. Returns false with a message when GL is unusable.
    bool Init(std::string& error);
    // Draws one frame into the default framebuffer of the given size in pixels.
    void Render(int width, int height);
    // Frees the GL objects; call while the context is still current (before it is deleted).
    // Without it the destructor leaves them to the context, making no GL call.
    void Shutdown();
    // Geometry drawn over the UI each frame, in the same screen pixels (origin bottom left), added
    // to the UI's list. Not called while the UI font is missing.
    using Overlay = std::function<void(DrawList& out, FontLibrary& fonts, const TextLayout& layout)>;
    void set_overlay(Overlay overlay);
    // "vendor / renderer / version" of the current context, for logs and benchmarks.
    std::string RendererString();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
