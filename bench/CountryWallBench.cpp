// The flag wall of the countries screen: BM_CountryWall measures, in frames of a headless run of the
// countries scene document, the time from a continent button's press to the end of the frame that
// shows the last of its 55 flag cards (Africa, the largest continent, has about that many), each
// flag loaded from the built-in resources afresh. Goal: under 50 ms, so the wall fills within three
// frames. Compared with BM_CountryWallCached, the same fill with the flags already loaded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Utilities.h"
#include "content/config/CountrySetXml.h"
#include "modules/state/NewStateCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Runtime.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kCards = 55;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scene as the demo content ships it.
class StateScene : public SceneSource {
public:
    StateScene() {
        nlohmann::json doc = nlohmann::json::parse(
            ReadAll(fs::path(__FILE__).parent_path() / "../tools/globe-content/demo-data/scenes/state.json"));
        doc["scene"] = "State";
        m_doc = doc.dump();
    }
    bool Has(const std::string& name) const override { return name == "State"; }
    bool Build(const std::string&, Scene& scene, std::string& error) override {
        return BuildSceneFromDocument(m_doc, "scenes/State.json", scene, error);
    }

private:
    std::string m_doc;
};

// The built-in resources, with kgeography's flag pictures as "flag/" images when the resources
// have none of their own; the keys of the flags found.
std::vector<std::string> PrepareResources(const fs::path& folder) {
    fs::remove_all(folder);
    fs::copy(DefaultResourcesPath(), folder, fs::copy_options::recursive);
    if (!fs::exists(folder / "flag") && fs::exists("/usr/share/kgeography/flags")) {
        fs::create_directories(folder / "flag");
        for (const auto& entry : fs::directory_iterator("/usr/share/kgeography/flags")) {
            if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
            std::string key;
            for (char c : entry.path().stem().string())
                if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                    key += c;
                else if (c >= 'A' && c <= 'Z')
                    key += char(c - 'A' + 'a');
            fs::copy_file(entry.path(), folder / "flag" / (key + ".png"),
                          fs::copy_options::overwrite_existing);
        }
    }
    std::vector<std::string> keys;
    if (fs::exists(folder / "flag"))
        for (const auto& entry : fs::directory_iterator(folder / "flag"))
            keys.push_back(entry.path().stem().string());
    std::sort(keys.begin(), keys.end());
    return keys;
}

struct WallEngine {
    explicit WallEngine(const fs::path& resources) {
        RuntimeOptions o;
        o.config.dataPath = (fs::temp_directory_path() / "globe-bench-data").string();
        o.config.resourcesPath = resources.string();
        o.config.screenWidth = 1280;
        o.config.screenHeight = 720;
        auto c = std::make_unique<ManualClock>();
        clock = c.get();
        o.clock = std::move(c);
        engine = StartEngine(std::move(o));
        SceneManager::AddSceneSource(std::make_shared<StateScene>());
    }
    void Frame() {
        clock->Advance(1.0 / 60);
        engine->Frame();
    }
    static size_t Cards(const NewStateCtrl& ctrl) {
        size_t n = 0;
        Transform* wall = ctrl.FlagScrollList->transform();
        for (int i = 0; i < wall->childCount(); ++i)
            n += !wall->GetChild(i)->gameObject()->IsPendingDestroy();
        return n;
    }
    std::unique_ptr<Engine> engine;
    ManualClock* clock = nullptr;
};

void RunWall(benchmark::State& state, bool cold) {
    const fs::path resources = fs::temp_directory_path() / "globe-bench-wall";
    std::vector<std::string> keys = PrepareResources(resources);
    if (keys.size() < kCards) {
        state.SkipWithError("fewer than 55 flag pictures (the resources' flag/ or kgeography-data)");
        return;
    }
    WallEngine e(resources);
    std::string error;
    if (!SceneManager::LoadSceneImmediate("State", LoadSceneMode::Single, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    e.Frame();
    GameObject* canvas = GameObject::Find("Canvas");
    auto* ctrl = canvas ? canvas->GetComponent<NewStateCtrl>() : nullptr;
    if (!ctrl || !ctrl->FlagScrollList) {
        state.SkipWithError("no countries screen");
        return;
    }
    std::string xml = "<CountrySet><Countries>";
    for (size_t i = 0; i < kCards; ++i)
        xml += "<Country id=\"" + std::to_string(i + 1) + "\"><Chinese>" + keys[i] + "</Chinese><AssetName>" +
               keys[i] + "</AssetName><Location>非洲</Location></Country>";
    ctrl->SetCountrySet(Utilities::ParseXmlConfig<CountrySet>(xml + "</Countries></CountrySet>", "bench"));
    if (GameObject* wall = ctrl->uIFlagMode.Get()) wall->SetActive(true);
    e.Frame();
    for (auto _ : state) {
        ctrl->ShowContinent(StateLocationType::OuZhou);  // an empty wall
        e.Frame();
        if (cold) Resources::UnloadUnusedAssets();
        auto start = std::chrono::steady_clock::now();
        ctrl->ShowContinent(StateLocationType::FeiZhou);
        int frames = 0;
        do {
            e.Frame();
            ++frames;
        } while (WallEngine::Cards(*ctrl) < kCards && frames < 600);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["frames"] = frames;
    }
}

void BM_CountryWall(benchmark::State& state) {
    RunWall(state, true);
}
BENCHMARK(BM_CountryWall)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CountryWallCached(benchmark::State& state) {
    RunWall(state, false);
}
BENCHMARK(BM_CountryWallCached)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
