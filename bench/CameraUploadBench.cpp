// BM_CameraFrameUpload: a 640x480 camera frame (a picture read from a file through the folder
// source) handed over to the main thread and uploaded into the AR camera's background texture
// (glTexSubImage2D), once per iteration with glFinish; /1 also draws the 640x480 background quad.
// Against BM_FrameMemcpy, a plain memcpy of the same 1.2 MB. Needs a display (run under xvfb-run -a):
//   build/debug/bench/globe_camera_bench
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "desktop/gl/GlDevice.h"
#include "platform/core/Asset.h"
#include "platform/tracking/camera/CameraSource.h"
#include "platform/tracking/camera/FolderFrameReader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 640, kH = 480;
GlDevice* g_device = nullptr;

CameraFrame FrameFromFile() {
    fs::path dir = fs::temp_directory_path() / "globe-camera-bench";
    fs::create_directories(dir);
    cv::Mat picture(kH, kW, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::imwrite((dir / "frame.png").string(), picture);
    FolderFrameReader reader(dir.string());
    CameraFrame frame;
    reader.Read(frame);
    fs::remove_all(dir);
    return frame;
}

void BM_CameraFrameUpload(benchmark::State& state) {
    CameraFrame source = FrameFromFile();
    LatestFrame slot;
    auto texture = std::make_shared<Texture2D>();
    texture->streamed = true;
    DrawList quad;
    const Vector3 corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    quad.AddQuad(corners, uv, Color::white(), TextureRef::Of(std::shared_ptr<const Texture2D>(texture)));
    GlDrawState draw;
    CameraFrame worker = source, taken;
    for (auto _ : state) {
        // The worker's part: a new picture into its (recycled) buffer, handed over.
        worker.rgba.resize(source.rgba.size());
        std::memcpy(worker.rgba.data(), source.rgba.data(), source.rgba.size());
        worker.width = source.width;
        worker.height = source.height;
        slot.Put(std::move(worker));
        // The main thread's part, as CameraBackground and the renderer do it.
        taken.rgba.swap(texture->pixels);
        slot.Take(taken);
        texture->width = taken.width;
        texture->height = taken.height;
        texture->pixels.swap(taken.rgba);
        ++texture->version;
        worker = std::move(taken);
        if (state.range(0)) {
            g_device->DrawList(quad, draw, nullptr);
        } else {
            g_device->Upload(TextureRef::Of(std::shared_ptr<const Texture2D>(texture)));
        }
        glFinish();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}
// 0: the hand-over and the upload; 1: also the full-window background quad drawn with it.
BENCHMARK(BM_CameraFrameUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<uint8_t> from(static_cast<size_t>(kW) * kH * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "globe_camera_bench: no display: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("camera bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::cerr << "globe_camera_bench: no GL 3.3 context: " << SDL_GetError() << "\n";
        return 1;
    }
    {
        GlDevice device;
        std::string error;
        if (!device.Init(error)) {
            std::cerr << "globe_camera_bench: " << error << "\n";
            return 1;
        }
        glViewport(0, 0, kW, kH);
        std::cout << "GL: " << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << "\n";
        g_device = &device;
        benchmark::RunSpecifiedBenchmarks();
        g_device = nullptr;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    benchmark::Shutdown();
    return 0;
}
