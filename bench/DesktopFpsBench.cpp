// desktop_fps: frames per second of the desktop front end at 1280x720, drawn as fast as it goes
// (no vsync). Run it in a display, for the software renderer under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/desktop_fps
// Two screens: (a) the start screen, (b) a textured globe (2048x1024 texture) with 300 sprite
// markers carrying text labels. The goal is 30 fps for the globe; it is compared with nothing else,
// since the point is whether the software renderer keeps up. The start screen, with its moving
// clouds, stars and globe, should stay above 120 fps; it is measured three times and the median
// reported, since a machine shared with other work makes single windows jump.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>

#include "desktop/DesktopApp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Light.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/core/render/TextMesh.h"

static constexpr int kWarmupFrames = 60;
static constexpr int kMeasuredFrames = 300;
static constexpr double kGoalFps = 30;
static constexpr double kStartGoalFps = 120;

static double MeasureFps(DesktopApp& app) {
    for (int i = 0; i < kWarmupFrames && app.running(); ++i) app.Step();
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    for (; frames < kMeasuredFrames && app.running(); ++frames) app.Step();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds > 0 ? frames / seconds : 0;
}

// An ocean-and-land pattern, so the texture is not one flat colour the driver could shortcut.
static std::shared_ptr<Texture2D> EarthTexture() {
    auto tex = std::make_shared<Texture2D>();
    tex->width = 2048;
    tex->height = 1024;
    tex->pixels.resize(static_cast<size_t>(tex->width) * tex->height * 4);
    for (int y = 0; y < tex->height; ++y)
        for (int x = 0; x < tex->width; ++x) {
            float land = std::sin(x * 0.011f) * std::cos(y * 0.017f) + 0.3f * std::sin((x + y) * 0.031f);
            uint8_t* p = &tex->pixels[(static_cast<size_t>(y) * tex->width + x) * 4];
            p[0] = land > 0.35f ? 80 : 30;
            p[1] = land > 0.35f ? 170 : 110;
            p[2] = land > 0.35f ? 90 : 200;
            p[3] = 255;
        }
    tex->version = 1;
    return tex;
}

static std::shared_ptr<Sprite> MarkerSprite() {
    auto tex = std::make_shared<Texture2D>();
    tex->width = tex->height = 64;
    tex->pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x - 31.5f, y - 31.5f);
            uint8_t* p = &tex->pixels[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = 255;
            p[1] = d < 20 ? 200 : 120;
            p[2] = 40;
            p[3] = d < 30 ? 255 : 0;
        }
    tex->version = 1;
    return Sprite::Create(tex, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100);
}

static void BuildGlobeScene() {
    if (Scene* scene = SceneManager::GetActiveScenePtr())
        for (GameObject* root : scene->GetRootGameObjects()) Object::DestroyImmediate(root);

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.05f, 0.07f, 0.15f, 1);
    camGo->transform()->set_position({0, 0, -6});

    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->type = LightType::Directional;
    sun->transform()->set_eulerAngles({30, 40, 0});

    GameObject* globe = GameObject::Create("Globe");
    globe->AddComponent<MeshFilter>()->mesh = Mesh::CreateSphere(48);
    auto material = Material::Create("Standard");
    material->mainTexture = EarthTexture();
    globe->AddComponent<MeshRenderer>()->set_sharedMaterial(material);
    globe->transform()->set_localScale({4, 4, 4});

    auto marker = MarkerSprite();
    for (int i = 0; i < 300; ++i) {
        // Spread over the front half of the globe on a golden-angle spiral.
        float t = (i + 0.5f) / 300.0f;
        float lat = std::asin(2 * t - 1);
        float lon = i * 2.39996f;
        Vector3 dir(std::cos(lat) * std::sin(lon), std::sin(lat), -std::abs(std::cos(lat) * std::cos(lon)));
        GameObject* m = GameObject::Create("Marker" + std::to_string(i));
        m->AddComponent<SpriteRenderer>()->sprite = marker;
        m->transform()->set_position(dir * 2.05f);
        m->transform()->set_localScale({0.3f, 0.3f, 0.3f});
        GameObject* label = GameObject::Create("Label");
        label->transform()->SetParent(m->transform(), false);
        label->transform()->set_localPosition({0, 0.5f, 0});
        auto* text = label->AddComponent<TextMesh>();
        text->text = "城市 " + std::to_string(i);
        text->fontSize = 32;
        text->characterSize = 0.1f;
        text->anchor = TextAnchor::LowerCenter;
    }
}

int main(int, char**) {
    DesktopOptions options;
    options.width = 1280;
    options.height = 720;
    options.maxFps = 0;
    DesktopApp app;
    std::string error;
    if (!app.Open(options, error)) {
        std::cerr << "desktop_fps: " << error << " (run it in a display, e.g. under xvfb-run)\n";
        return 1;
    }
    std::cout << "desktop_fps: renderer " << app.RendererString() << "\n";
    if (!SceneManager::LoadSceneImmediate("Start", LoadSceneMode::Single, &error)) {
        std::cerr << "desktop_fps: " << error << "\n";
        return 1;
    }
    double runs[3];
    for (double& run : runs) run = MeasureFps(app);
    std::sort(std::begin(runs), std::end(runs));
    std::printf("desktop_fps: start screen             %7.1f fps (goal %.0f; runs %.1f %.1f %.1f)\n", runs[1],
                kStartGoalFps, runs[0], runs[1], runs[2]);
    BuildGlobeScene();
    double globe = MeasureFps(app);
    std::printf("desktop_fps: globe and 300 markers    %7.1f fps (goal %.0f)\n", globe, kGoalFps);
    return 0;
}
