#pragma once
// Test support: the countries screen built from its scene document in the demo data, with the
// built-in resources of the app and flag pictures for the countries a test names, and the sets a
// test hands it as "state-data" would.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/Utilities.h"
#include "content/config/CountrySetXml.h"
#include "framework/Debuger.h"
#include "modules/state/NewStateCtrl.h"
#include "platform/core/GameObject.h"
#include "platform/resources/ResourceFolderFixture.h"

class StateSceneFixture : public ResourceFolderFixture {
protected:
    // A country record; `location` as the set writes it.
    static std::string Country(int id, const std::string& key, const std::string& chinese,
                               const std::string& location, const std::string& show = "false",
                               const std::string& extra = "") {
        return "<Country id=\"" + std::to_string(id) + "\"><Chinese>" + chinese + "</Chinese><English>" +
               key + "-en</English><AssetName>" + key + "</AssetName><Describe>" + chinese +
               "的简介</Describe><ShowCountry>" + show + "</ShowCountry><Location>" + location +
               "</Location>" + extra + "</Country>";
    }
    static std::shared_ptr<CountrySet> Countries(const std::vector<std::string>& records) {
        std::string xml = "<CountrySet><Countries>";
        for (const std::string& r : records) xml += r;
        return Utilities::ParseXmlConfig<CountrySet>(xml + "</Countries></CountrySet>", "test");
    }

    // Builds the screen with markers at `places` ("name latitude longitude") and flag pictures for
    // `flags`.
    void OpenScene(const std::vector<std::string>& places, std::initializer_list<std::string> flags) {
        namespace fs = std::filesystem;
        const fs::path real = DefaultResourcesPath(), root = Root();
        // Copies: the resources refuse files that lead outside their folder. The flags are the
        // test's own.
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "ui-src" && entry.path().filename() != "flag")
                fs::copy(entry.path(), root / entry.path().filename(), fs::copy_options::recursive);
        nlohmann::json doc = nlohmann::json::parse(ReadAll(
            fs::path(__FILE__).parent_path() / "../../tools/globe-content/demo-data/scenes/state.json"));
        doc["scene"] = "State";
        for (auto& o : doc["objects"])
            if (o.value("name", "") == "Earth") o["children"][0]["components"][0]["places"] = places;
        Write("scenes/State.json", doc.dump());
        // 3:2 pictures, as most flags are.
        for (const std::string& key : flags) Write("flag/" + key + ".png", SolidPng(30, 20));
        // The log lines the module writes, for the tests to read.
        Debuger::set_EnableLog(true);
        LoadScene("State");
        StepFrames(2);
        ctrl = Find("Canvas")->GetComponent<NewStateCtrl>();
        ASSERT_NE(ctrl, nullptr);
    }

    static std::string ReadAll(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The names of the live children of an object, in order.
    std::vector<std::string> ChildNames(const std::string& path) {
        std::vector<std::string> names;
        Transform* t = Find(path)->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (!t->GetChild(i)->gameObject()->IsPendingDestroy())
                names.push_back(t->GetChild(i)->gameObject()->name);
        return names;
    }

    NewStateCtrl* ctrl = nullptr;
};
