// libFuzzer target: any text read as a scene or template document either builds or fails with an
// error, and a failed build leaves nothing behind; no crash, leak or hang. Every input gets a fresh
// engine whose built-in resources are two small templates, so template entries, references and
// the setting codecs of the core, input and UI components are all reachable.
//
// With GLOBE_FUZZ_SEEDS=DIR set, writes documents made by the object writer into DIR and exits.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDevice.h"
#include "platform/resources/BuiltinSceneSource.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/resources/Instantiate.h"
#include "platform/ui/EventSystem.h"

namespace fs = std::filesystem;

namespace {

// A component with a setting of every common kind, for the templates and seeds.
class FuzzWidget : public Component {
    GLOBE_COMPONENT(FuzzWidget)
public:
    int count = 0;
    float weight = 0;
    bool flag = false;
    std::string label;
    Vector2 offset;
    Vector3 place;
    Color tint = Color::white();
    std::vector<int> steps;
    std::vector<std::string> words;
    Ref<GameObject> target;
    Ref<FuzzWidget> peer;
    std::shared_ptr<Sprite> icon;
};
GLOBE_REGISTER(FuzzWidget, [](auto& t) {
    t.Field("count", &FuzzWidget::count)
        .Field("weight", &FuzzWidget::weight)
        .Field("flag", &FuzzWidget::flag)
        .Field("label", &FuzzWidget::label)
        .Field("offset", &FuzzWidget::offset)
        .Field("place", &FuzzWidget::place)
        .Field("tint", &FuzzWidget::tint)
        .Field("steps", &FuzzWidget::steps)
        .Field("words", &FuzzWidget::words)
        .Field("target", &FuzzWidget::target)
        .Field("peer", &FuzzWidget::peer)
        .Field("icon", &FuzzWidget::icon);
});

constexpr const char* kCard = R"({ "template": "Cards/Card", "objects": [
  { "name": "Card", "rect": { "size": [200, 300] },
    "components": [ { "type": "Image", "color": "#FF8000" },
                    { "type": "FuzzWidget", "label": "card", "target": { "ref": "Card/Face" } } ],
    "children": [ { "name": "Face", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] } } ] } ] })";
constexpr const char* kDeck = R"({ "template": "Cards/Deck", "objects": [
  { "name": "Deck", "rect": {}, "children": [ { "template": "Cards/Card", "name": "Top" } ] },
  { "name": "Spare" } ] })";

constexpr const char* kScene = R"({ "scene": "Fuzz", "comment": "every kind of entry", "objects": [
  { "name": "Canvas", "layer": 5, "tag": "UI", "rect": { "size": [1280, 720], "z": 0 },
    "components": [ { "type": "Canvas" }, { "type": "CanvasScaler" }, { "type": "GraphicRaycaster" } ],
    "children": [
      { "name": "Play", "rect": { "anchoredPosition": [0, -40], "pivot": [0.5, 0.5] },
        "components": [ { "type": "Image", "color": [1, 1, 1, 0.5] }, { "type": "Button", "enabled": true } ] },
      { "name": "Title", "rect": {}, "components": [ { "type": "Text", "text": "Globe" } ] },
      { "template": "Cards/Deck", "name": "Deck", "active": false } ] },
  { "name": "World", "transform": { "position": [0, 1, 5], "rotation": [0, 90, 0], "scale": 2 },
    "components": [ { "type": "FuzzWidget", "count": 3, "weight": 0.25, "flag": true, "label": "w",
                      "offset": [1, 2], "place": [1, 2, 3], "tint": "#336699CC", "steps": [1, 2, 3],
                      "words": ["a", "b"], "target": { "ref": "Canvas/Play" }, "peer": { "ref": "World" },
                      "icon": null },
                    { "type": "BoxCollider" }, { "type": "Camera" } ] },
  { "template": "Cards/Card", "name": "Loose", "transform": { "scale": [1, 1, 1] },
    "set": { "FuzzWidget": { "label": "loose", "peer": { "ref": "World" } }, "Image": { "color": "#00FF00" } },
    "rename": { "Face": "Front" }, "parent": { "Face": "" } } ] })";

std::string g_resources;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The built-in resources of every engine: the two templates, in a folder that lives as long as the process.
void MakeResources() {
    char tmpl[] = "/tmp/globe-document-fuzz-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) std::abort();
    g_resources = dir;
    WriteFile(fs::path(g_resources) / "Cards/Card.json", kCard);
    WriteFile(fs::path(g_resources) / "Cards/Deck.json", kDeck);
    WriteFile(fs::path(g_resources) / "scenes/Empty.json", R"({ "scene": "Empty", "objects": [] })");
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_resources, ec);
    });
}

std::unique_ptr<Engine> NewEngine() {
    EngineConfig config;
    config.resourcesPath = g_resources;
    auto engine = std::make_unique<Engine>(config, std::make_unique<ManualClock>());
    InstallInput(*engine);
    InstallUIEvents(*engine);
    InstallBuiltinScenes(*engine);
    return engine;
}

void WriteSeeds(const std::string& dir) {
    WriteFile(fs::path(dir) / "scene.json", kScene);
    WriteFile(fs::path(dir) / "card.json", kCard);
    WriteFile(fs::path(dir) / "deck.json", kDeck);
    auto engine = NewEngine();
    std::string error;
    Scene& scene = *SceneManager::GetActiveScenePtr();
    if (!BuildSceneFromDocument(kScene, "seed.json", scene, error)) {
        std::fprintf(stderr, "the seed scene does not build: %s\n", error.c_str());
        std::exit(1);
    }
    // The object writer's view of the same scene, one root per document and all together.
    nlohmann::json all = {{"scene", "Written"}, {"objects", nlohmann::json::array()}};
    int n = 0;
    for (GameObject* go : scene.GetRootGameObjects()) {
        nlohmann::json entry = SerializeObject(go);
        all["objects"].push_back(entry);
        nlohmann::json one = {{"scene", "Written"}, {"objects", {entry}}};
        WriteFile(fs::path(dir) / ("written-" + std::to_string(n++) + ".json"), one.dump(1));
    }
    WriteFile(fs::path(dir) / "written-all.json", all.dump(1));
}

}  // namespace

void RegisterCoreTypes();
void RegisterUITypes();

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterCoreTypes();
    RegisterUITypes();
    GlobeRegister_FuzzWidget();
    MakeResources();
    if (const char* dir = std::getenv("GLOBE_FUZZ_SEEDS")) {
        WriteSeeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto engine = NewEngine();
    Scene& scene = *SceneManager::GetActiveScenePtr();
    int before = scene.rootCount();

    std::string error;
    nlohmann::json doc;
    if (!DocumentLoader::ParseDocument(text, "fuzz.json", doc, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    DocumentLoader loader("fuzz.json");
    DocumentError e;
    bool built = false;
    if (doc.is_object() && !doc.contains("scene"))
        built = !loader.BuildTemplate(doc, nullptr, &scene, e).empty();
    else
        built = loader.BuildScene(doc, scene, e);
    // A document that fails leaves the scene as it was.
    if (!built && scene.rootCount() != before) __builtin_trap();
    if (built) {
        // What was built runs a frame and writes itself out as the object writer sees it.
        engine->Frame();
        for (GameObject* go : scene.GetRootGameObjects()) SerializeObject(go);
    }
    return 0;
}
