#pragma once
// Test support for the dataset loader and the tracking events: module scenes built from documents
// (the built-in globe model as content, a popping part, a decoration and the loader), the stored
// globe edition, a downloaded edition's files, and the scripted recogniser that stands in for the
// camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/Constants.h"
#include "ar/ARDataManager.h"
#include "ar/tracking/DynamicLoadDataset.h"
#include "ar/tracking/TrackingEventHandler.h"
#include "ar/virtualglobe/LostTrackingCtrl.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/tracking/TrackingSdk.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"

class TrackingFixture : public EngineFixture {
protected:
    // Scene documents by scene name; every other name is left to the built-in scenes.
    class DocumentScenes : public SceneSource {
    public:
        std::map<std::string, std::string> documents;
        bool Has(const std::string& name) const override { return documents.count(name) > 0; }
        bool Build(const std::string& name, Scene& scene, std::string& error) override {
            return BuildSceneFromDocument(documents.at(name), "scenes/" + name + ".json", scene, error);
        }
    };

    void SetUp() override {
        EngineFixture::SetUp();
        ResetStatics();
        SceneManager::AddSceneSource(scenes);
    }
    void TearDown() override {
        ResetStatics();
        EngineFixture::TearDown();
    }
    static void ResetStatics() {
        TrackingEventHandler::pause = false;
        TrackingEventHandler::TrackingFoundAction().clear();
        TrackingEventHandler::VirtualGlobe().Reset();
    }

    // A module scene: the globe model "Content" with a popping part "Content/Part", a decoration,
    // and the loader with `loaderSettings` (extra JSON members, each followed by a comma).
    static std::string ModuleScene(const std::string& name, const std::string& loaderSettings = "") {
        return R"({ "scene": ")" + name + R"(", "objects": [
            { "template": "Prefabs/GlobeModel", "name": "Content", "children": [
                { "name": "Part", "components": [
                    { "type": "MeshFilter", "primitive": "Cube" }, { "type": "MeshRenderer" },
                    { "type": "BoxCollider" }, { "type": "ARShowAnimation" } ] } ] },
            { "name": "Decoration", "components": [
                { "type": "MeshFilter", "primitive": "Cube" }, { "type": "MeshRenderer" } ] },
            { "name": "Loader", "components": [
                { "type": "DynamicLoadDataset", )" +
               loaderSettings + R"( "augmentationObject": { "ref": "Content" },
                  "decorations": [ { "ref": "Decoration" } ],
                  "poluSurface": { "ref": "Content/Earth002/polySurface4" } } ] } ] })";
    }

    // Opens the scene with `edition` stored, lets the SDK start and the loader run.
    void Open(const std::string& scene, const std::string& edition = "DQY", const std::string& settings = "") {
        PlayerPrefs::SetString(Constants::EARTHTYPE, edition);
        if (!scenes->Has(scene)) scenes->documents[scene] = ModuleScene(scene, settings);
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneImmediate(scene, LoadSceneMode::Single, &error)) << error;
        loader = DynamicLoadDataset::Instance();
        ASSERT_NE(loader, nullptr);
        loader->LoadCompleted.push_back([this] { ++completions; });
        StepFrames(3);
    }

    // A downloaded edition's three files: the built-in Globe32 dataset renamed to "app", and
    // `appJson` as its placement data.
    static void WriteEdition(const std::string& sku, const std::string& appJson) {
        namespace fs = std::filesystem;
        fs::create_directories(ARDataManager::GetStorageFolder(sku));
        const fs::path builtin = fs::path(Application::streamingAssetsPath()) / "TrackingData";
        std::string xml = ReadFile(builtin / "Globe32.xml");
        xml.replace(xml.find("Globe32.dat"), 11, "app.dat");
        WriteFile(ARDataManager::GetSkuDataXmlPath(sku), xml);
        WriteFile(ARDataManager::GetSkuDataSetPath(sku), ReadFile(builtin / "Globe32.dat"));
        WriteFile(ARDataManager::GetSkuDataConfigPath(sku), appJson);
    }

    TrackerManager& sdk() { return TrackerManager::Instance(); }
    TrackableBehaviour* Target(const std::string& name) { return sdk().GetStateManager().Find(name); }
    TrackingEventHandler* Handler(const std::string& name) {
        TrackableBehaviour* t = Target(name);
        return t ? t->GetComponent<TrackingEventHandler>() : nullptr;
    }
    // The recogniser sees the target in `status` on the next frame, which is then run.
    void See(const std::string& name, TrackableStatus status) {
        sdk().scripted()->SetState(name, static_cast<int>(status));
        StepFrames(1);
    }
    GameObject* Content() { return GameObject::Find("Content"); }

    std::shared_ptr<DocumentScenes> scenes = std::make_shared<DocumentScenes>();
    DynamicLoadDataset* loader = nullptr;
    int completions = 0;
};
