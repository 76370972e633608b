// desktop_fps: frames per second of the desktop front end at 1280x720, drawn as fast as it goes
// (no vsync). Run it in a display, for the software renderer under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/desktop_fps
// Three screens: (a) the start screen, (b) a textured globe (2048x1024 texture) with 300 sprite
// markers carrying text labels, (c) a module screen of the kit: the built-in globe with its day and
// night maps, five markers with labels, and an open list panel of 200 rows (goal 60 fps), (d) the
// countries module's globe: the built-in globe with a flag marker and its label for each of 200
// countries, the camera turning about it (goal 60 fps), and (e) a model
// view: the 50,000-triangle textured model of bench/BenchModel.h read from its .glb, the camera
// orbiting it (goal 60 fps). The goal is 30 fps
// for the globe; it is compared with nothing else, since the point is whether the software renderer keeps up.
// The start screen, with its moving clouds, stars and globe, should stay above 120 fps; it is measured three
// times and the median reported, since a machine shared with other work makes single windows jump.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "ar/virtualglobe/GlobeMaps.h"
#include "bench/BenchModel.h"
#include "bench/BenchWindow.h"
#include "desktop/DesktopApp.h"
#include "kit/panels/ListPanelControl.h"
#include "modules/state/StateMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/physics/SphereCollider.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Light.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/core/render/TextMesh.h"
#include "platform/model/GltfReader.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

static constexpr int kWarmupFrames = 60;
static constexpr int kMeasuredFrames = 300;
static constexpr double kGoalFps = 30;
static constexpr double kStartGoalFps = 120;
static constexpr double kModuleGoalFps = 60;
static constexpr double kModelGoalFps = 60;
static constexpr double kCountriesGoalFps = 60;

// `eachFrame` runs before every frame (a camera that moves).
static double MeasureFps(DesktopApp& app, const std::function<void()>& eachFrame = nullptr) {
    auto step = [&] {
        if (eachFrame) eachFrame();
        app.Step();
    };
    for (int i = 0; i < kWarmupFrames && app.running(); ++i) step();
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    for (; frames < kMeasuredFrames && app.running(); ++frames) step();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds > 0 ? frames / seconds : 0;
}

// With `camera` orbiting the origin at `distance`, `pitch` degrees above it, turning `step` degrees a
// frame.
static double MeasureOrbitFps(DesktopApp& app, Transform* camera, float pitch, float step, float distance) {
    float yaw = 0;
    return MeasureFps(app, [&] {
        yaw += step;
        Quaternion r = Quaternion::Euler(pitch, yaw, 0);
        camera->set_rotation(r);
        camera->set_position(r * Vector3(0, 0, -distance));
    });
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

static void ClearScene() {
    if (Scene* scene = SceneManager::GetActiveScenePtr())
        for (GameObject* root : scene->GetRootGameObjects()) Object::DestroyImmediate(root);
}

// A text label standing `height` above a marker.
static void AddLabel(GameObject* marker, const std::string& caption, float height, int fontSize) {
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(marker->transform(), false);
    label->transform()->set_localPosition({0, height, 0});
    auto* text = label->AddComponent<TextMesh>();
    text->text = caption;
    text->fontSize = fontSize;
    text->characterSize = 0.1f;
    text->anchor = TextAnchor::LowerCenter;
}

static void BuildGlobeScene() {
    ClearScene();

    GameObject* camGo = AddBenchView("Main Camera", Color(0.05f, 0.07f, 0.15f, 1), {30, 40, 0});
    camGo->transform()->set_position({0, 0, -6});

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
        AddLabel(m, "城市 " + std::to_string(i), 0.5f, 32);
    }
}

// The demo module screen's make-up, built in place (its document lives in a content bundle).
static bool BuildModuleScene() {
    ClearScene();
    GameObject* camGo = AddBenchView("ARCamera", Color(0.04f, 0.11f, 0.2f, 1), {15, 20, 0});
    camGo->GetComponent<Camera>()->farClipPlane = 3000;
    camGo->transform()->set_position({0, 0, -400});

    GameObject* globe = Instantiate(Resources::Load<TemplateAsset>("Prefabs/GlobeModel"));
    if (!globe) return false;
    globe->transform()->set_localScale({200, 200, 200});
    auto* surface = globe->transform()->Find("Earth002/polySurface4")->GetComponent<MeshRenderer>();
    GlobeMaps::LoadMapImage(surface->materials);
    for (const auto& m : surface->materials) m->shader = "Legacy Shaders/Diffuse";
    for (int i = 0; i < 5; ++i) {
        float lat = (30 - 15 * i) * 0.01745f, lon = (-40 + 20 * i) * 0.01745f;
        Vector3 dir(std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon));
        GameObject* pin = GameObject::Create("Marker" + std::to_string(i));
        pin->AddComponent<MeshFilter>()->mesh = Mesh::CreateSphere(16);
        pin->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Create("Unlit/Color"));
        pin->AddComponent<SphereCollider>();
        pin->transform()->set_position(dir * 104);
        pin->transform()->set_localScale({9, 9, 9});
        AddLabel(pin, "恐龙 " + std::to_string(i), 1, 48);
    }

    GameObject* canvasGo = GameObject::Create("Canvas", nullptr, true);
    canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    GameObject* panelGo =
        Instantiate(Resources::Load<TemplateAsset>("Prefabs/ListPanel"), canvasGo->transform());
    auto* panel = panelGo ? panelGo->GetComponent<ListPanelControl>() : nullptr;
    if (!panel) return false;
    panel->NoTags = true;
    std::vector<ListPanelControl::ListContentItem> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({nullptr, "第 " + std::to_string(i + 1) + " 行 Row", nullptr});
    panel->GenerateListContent(rows);
    panel->SetTitle("恐龙世界 Dinosaurs");
    return true;
}

// The countries module's globe on the virtual globe: the module's own markers, 200 of them spread
// over the whole globe (about as many as the demo content's countries), each with a flag card and
// a Chinese name. Returns the camera, for the caller to turn it about the globe.
static Transform* BuildCountriesScene() {
    ClearScene();
    GameObject* camGo = AddBenchView("FollowerCamera", Color(0.04f, 0.11f, 0.2f, 1), {20, 30, 0});
    camGo->GetComponent<Camera>()->farClipPlane = 3000;
    GameObject* globe = Instantiate(Resources::Load<TemplateAsset>("Prefabs/GlobeModel"));
    if (!globe) return nullptr;
    globe->transform()->set_localScale({200, 200, 200});
    auto* surface = globe->transform()->Find("Earth002/polySurface4")->GetComponent<MeshRenderer>();
    GlobeMaps::LoadMapImage(surface->materials);
    GameObject* markersGo = GameObject::Create("Markers");
    markersGo->SetActive(false);
    markersGo->transform()->SetParent(globe->transform(), false);
    auto* markers = markersGo->AddComponent<StateMarkers>();
    // As the module's scene sets them.
    markers->flagHeight = 0.05f;
    markers->labelSize = 0.011f;
    markers->labelAbove = 0.3f;
    std::map<std::string, CountryModeItem> items;
    constexpr int kCountries = 200;
    for (int i = 0; i < kCountries; ++i) {
        // A golden-angle spiral over the whole sphere.
        const float t = (i + 0.5f) / kCountries;
        const float lat = std::asin(2 * t - 1) * 57.29578f;
        const float lon = std::remainder(i * 137.50776f, 360.0f);
        const std::string key = "country" + std::to_string(i);
        markers->places.push_back(key + " " + std::to_string(lat) + " " + std::to_string(lon));
        CountryModeItem item;
        item.id = i + 1;
        item.AssetName = key;
        item.Chinese = "国家" + std::to_string(i);
        items[key] = item;
    }
    markersGo->SetActive(true);
    markers->Bind(items);
    return camGo->transform();
}

// The model view of a gallery module: the model under its view target, a camera orbiting it.
static Transform* BuildModelScene(std::string& error) {
    ClearScene();
    GameObject* camGo = AddBenchView("FollowerCamera", Color(0.05f, 0.07f, 0.15f, 1), {40, 30, 0});
    auto model = GltfReader::Read(FiftyThousandTriangleGlb(), "bench/torus", error);
    if (!model) return nullptr;
    model->Instantiate(GameObject::Create("ViewTarget")->transform());
    return camGo->transform();
}

int main(int, char**) {
    DesktopApp app;
    if (!OpenBenchWindow(app, "desktop_fps")) return 1;
    std::string error;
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
    if (!BuildModuleScene()) {
        std::cerr << "desktop_fps: the module screen's templates are missing\n";
        return 1;
    }
    double module = MeasureFps(app);
    std::printf("desktop_fps: module screen, 200 rows   %7.1f fps (goal %.0f)\n", module, kModuleGoalFps);
    Transform* turn = BuildCountriesScene();
    if (!turn) {
        std::cerr << "desktop_fps: the globe's template is missing\n";
        return 1;
    }
    double countries = MeasureOrbitFps(app, turn, 15, 0.5f, 400);
    std::printf("desktop_fps: countries, 200 markers  %7.1f fps (goal %.0f)\n", countries, kCountriesGoalFps);
    Transform* orbit = BuildModelScene(error);
    if (!orbit) {
        std::cerr << "desktop_fps: " << error << "\n";
        return 1;
    }
    double model = MeasureOrbitFps(app, orbit, 20, 1.5f, 2.2f);
    std::printf("desktop_fps: model view, 50000 triangles %5.1f fps (goal %.0f)\n", model, kModelGoalFps);
    return 0;
}
