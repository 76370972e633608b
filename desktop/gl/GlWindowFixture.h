#pragma once
// Test support: an engine drawn through the real GL renderer into a hidden SDL window, with the
// pixels read back. Needs a display (the desktop tests run under Xvfb); without one the cases are
// skipped. A fixture sets drawWidth and drawHeight before SetUp for another size.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/Screenshot.h"

#include "desktop/gl/GlRenderer.h"
#include "testing/EngineFixture.h"

class GlWindowFixture : public EngineFixture {
protected:
    struct Pixel {
        int r, g, b;
    };

    void SetUp() override {
        screenWidth = drawWidth;
        screenHeight = drawHeight;
        EngineFixture::SetUp();
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        m_video = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_window = SDL_CreateWindow("gl test", 0, 0, drawWidth, drawHeight, SDL_WINDOW_OPENGL);
        if (!m_window) GTEST_SKIP() << "no window: " << SDL_GetError();
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context) GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
    }
    void TearDown() override {
        if (m_context) renderer.Shutdown();
        if (m_context) SDL_GL_DeleteContext(m_context);
        if (m_window) SDL_DestroyWindow(m_window);
        if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        EngineFixture::TearDown();
    }

    // Runs a frame, draws it and reads the pixels back (bottom row first).
    void Draw() {
        StepFrames(1);
        renderer.Render(drawWidth, drawHeight);
        glFinish();
        m_pixels.assign(static_cast<size_t>(drawWidth) * drawHeight * 4, 0);
        glReadPixels(0, 0, drawWidth, drawHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    }
    // (x, y) from the bottom-left, as GL and the engine's screen count.
    Pixel At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * drawWidth + x) * 4;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    // Saves the last frame as GLOBE_TEST_SHOTS/<name>.png when that folder is given, to look at.
    void KeepShot(const std::string& name) const {
        const char* dir = std::getenv("GLOBE_TEST_SHOTS");
        std::string error;
        if (dir && !Screenshot::WritePng(std::string(dir) + "/" + name + ".png", drawWidth, drawHeight,
                                         m_pixels, true, error))
            ADD_FAILURE() << error;
    }

    int drawWidth = 320;
    int drawHeight = 180;
    GlRenderer renderer;

private:
    bool m_video = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::vector<uint8_t> m_pixels;
};
