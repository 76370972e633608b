// The dataset loader in real module scenes: the built-in and downloaded editions, the placement of
// the content on each target, the photo tool, damaged data and the end of the scene.
#include "ar/tracking/DynamicLoadDataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ar/ARModuleData.h"
#include "ar/tracking/ARModeMask.h"
#include "ar/tracking/TrackingFixture.h"
#include "ar/virtualglobe/VirtualGlobeFixture.h"
#include "framework/Debuger.h"
#include "platform/ui/Text.h"

namespace {

// Adds lookups for the "Earth" child and for log lines to the shared tracking fixture; the tests
// open a scene and then inspect what the loader left in it.
class DynamicLoadDatasetTest : public TrackingFixture {
protected:
    // Null both for an unknown target and for a target without "Earth", so a test that needs the
    // difference also checks the target itself.
    Transform* EarthOf(const std::string& target) {
        TrackableBehaviour* t = Target(target);
        return t ? t->transform()->Find("Earth") : nullptr;
    }
    // Both fragments must be in the same log line, which ties a fault to the file it was found in.
    bool Logged(const std::string& a, const std::string& b) const {
        for (const std::string& line : engine->Log().recent)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }
};

// The scale of 0.5, the offset of 0.25 and the turn of 90 degrees differ from the defaults, so a
// test can tell that they were really applied.
const char* kItem = R"({"module": "%M", "trackerName": "%T", "scale": 0.5,
    "localposition": {"x": 0, "y": 0.25, "z": 0}, "rotation": {"x": 0, "y": 90, "z": 0}, "lookLength": 300})";

// Each placeholder occurs once in kItem, so replacing the first match is enough. A placeholder
// missing from the text would make replace throw.
std::string Item(const std::string& module, const std::string& target) {
    std::string s = kItem;
    s.replace(s.find("%M"), 2, module);
    s.replace(s.find("%T"), 2, target);
    return s;
}

// Covers the built-in path from the stored edition name to the handlers. Both targets get the same
// name, because only downloaded editions add the target's own name to it.
TEST_F(DynamicLoadDatasetTest, ABuiltInEditionPlacesTheContentOnEveryTargetOfTheScene) {
    Open("Dinosaur");
    // The camera first among the roots, the mask over it.
    ASSERT_FALSE(SceneManager::GetActiveScenePtr()->RootTransforms().empty());
    EXPECT_EQ(SceneManager::GetActiveScenePtr()->RootTransforms().front()->gameObject()->name, "ARCamera");
    EXPECT_NE(GameObject::Find("ARModeMask"), nullptr);
    EXPECT_EQ(loader->dataSetName, "DQY");
    EXPECT_FALSE(loader->IsNewDataSetMode());
    EXPECT_FALSE(loader->loadFailed());
    EXPECT_EQ(completions, 1);

    std::vector<TrackableBehaviour*> targets = sdk().GetStateManager().GetTrackableBehaviours();
    ASSERT_EQ(targets.size(), 2u);
    for (TrackableBehaviour* t : targets) {
        EXPECT_EQ(t->gameObject()->name, "DynimaicDatabase_Dinosaur");
        TrackingEventHandler* h = t->GetComponent<TrackingEventHandler>();
        ASSERT_NE(h, nullptr) << t->TrackableName();
        EXPECT_EQ(h->ModeContent.Get(), Content());
        EXPECT_TRUE(h->enableLostTracking);
        EXPECT_EQ(h->decorations.size(), 1u);
        EXPECT_TRUE(h->poluSurface);
        ASSERT_TRUE(h->data);
        // Two items in each handler show that it holds the scene's table, not just its own entry.
        EXPECT_EQ(h->data->Items.size(), 2u);
    }
    // LumoraData/Dinosaur: the back target's content is turned half round.
    Transform* back = EarthOf("Earth_Back");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(Near(back->localScale(), Vector3::one()));
    EXPECT_NEAR(back->localEulerAngles().y, 180, 1e-3);
    // One content, several targets: it ends under the last one prepared.
    EXPECT_EQ(Content()->transform()->parent(), back);
    EXPECT_TRUE(Content()->activeSelf());
}

// Reads the placement files directly, without opening a scene. A name without a file must give
// null, which LoadDataSet takes as no placement.
TEST_F(DynamicLoadDatasetTest, AScenesBuiltInPlacementIsThatOfItsFile) {
    for (const std::string scene :
         {"Dinosaur", "dinosaur", "State", "SolarSystem", "seaanimals", "Weather"}) {
        auto data = DynamicLoadDataset::GetTrackerDataBySceneName(scene);
        ASSERT_TRUE(data) << scene;
        ASSERT_EQ(data->Items.size(), 2u) << scene;
        EXPECT_EQ(data->Items[0].Name, "Earth_Front");
        EXPECT_EQ(data->Items[1].Name, "Earth_Back");
        EXPECT_GT(data->Items[0].scale, 0) << scene;
        EXPECT_GT(data->Items[0].lookLength, 0) << scene;
    }
    EXPECT_FLOAT_EQ(DynamicLoadDataset::GetTrackerDataBySceneName("SolarSystem")->Items[0].scale, 0.8f);
    EXPECT_FALSE(DynamicLoadDataset::GetTrackerDataBySceneName("NoSuchScene"));
}

// LoadDataSet leaves each target before CreateEarth when there is no data, so neither the child
// nor the handler may exist; the load still counts as complete.
TEST_F(DynamicLoadDatasetTest, WithoutPlacementDataTheTargetsAreOnlyRenamed) {
    Open("Quiz");
    EXPECT_EQ(completions, 1);
    for (TrackableBehaviour* t : sdk().GetStateManager().GetTrackableBehaviours()) {
        EXPECT_EQ(t->gameObject()->name, "DynimaicDatabase_Quiz");
        EXPECT_EQ(t->transform()->Find("Earth"), nullptr);
        EXPECT_EQ(t->GetComponent<TrackingEventHandler>(), nullptr);
    }
}

TEST_F(DynamicLoadDatasetTest, TheLoadersLostTrackingSettingReachesEveryHandler) {
    // The extra text ends in a comma because it is inserted among the other JSON fields of the
    // loader. Both values are the opposite of the defaults, so a setting that is not passed on
    // shows up.
    Open("Dinosaur", "DQY", R"("enableLostTracking": false, "changeShaderWhenLosting": false,)");
    StepFrames(1);
    for (const char* name : {"Earth_Front", "Earth_Back"}) {
        TrackingEventHandler* h = Handler(name);
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(h->enableLostTracking);
        EXPECT_FALSE(h->lostChangeShader);
    }
    // With lost tracking off, a frame without the globe must not bring in the virtual one.
    EXPECT_FALSE(TrackingEventHandler::VirtualGlobe());
}

// The photo tool depends on IsPhotoScene, so the rows vary the case and include "SeaAnimalsToo",
// which begins with a listed name but is not equal to it.
TEST_F(DynamicLoadDatasetTest, TheScenesWithPhotosGetThePhotoToolWhateverTheCase) {
    struct Row {
        const char* scene;
        bool photo;
    };
    for (const Row& row : {Row{"seaanimals", true}, Row{"SOLARSYSTEM", true}, Row{"Dinosaur", true},
                           Row{"State", false}, Row{"SeaAnimalsToo", false}}) {
        Open(row.scene);
        EXPECT_EQ(GameObject::Find("ARPhotoTaker") != nullptr, row.photo) << row.scene;
    }
}

// The edition lists one target for "State" and the other for "dinosaur". The first must get the
// content, the second must stay active without it.
TEST_F(DynamicLoadDatasetTest, ADownloadedEditionPlacesOnlyTheTargetsOfThisScene) {
    WriteEdition("M7001AR", R"({"items": [)" + Item("State", "Earth_Front") + "," +
                                Item("dinosaur", "Earth_Back") + "]}");
    Open("State", "M7001AR");
    EXPECT_TRUE(loader->IsNewDataSetMode());
    EXPECT_EQ(completions, 1);
    TrackableBehaviour* front = Target("Earth_Front");
    TrackableBehaviour* back = Target("Earth_Back");
    ASSERT_TRUE(front && back);
    EXPECT_EQ(front->gameObject()->name, "DynimaicDatabase_State_Earth_Front");
    // The loader's own width replaces the one from the dataset, as the target is an object target.
    EXPECT_FLOAT_EQ(front->width(), 142.5f);
    ASSERT_NE(Handler("Earth_Front"), nullptr);
    ASSERT_TRUE(Handler("Earth_Front")->data);
    // The file has two items, but CopyToTrackerData keeps only the one whose module is "State".
    ASSERT_EQ(Handler("Earth_Front")->data->Items.size(), 1u);
    EXPECT_EQ(Handler("Earth_Front")->data->Items[0].Name, "Earth_Front");
    Transform* earth = EarthOf("Earth_Front");
    ASSERT_NE(earth, nullptr);
    // These are the values of kItem, read back as local ones because the target above carries the
    // physical scale.
    EXPECT_TRUE(Near(earth->localScale(), Vector3::one() * 0.5f));
    EXPECT_TRUE(Near(earth->localPosition(), {0, 0.25f, 0}));
    EXPECT_NEAR(earth->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(Content()->transform()->parent(), earth);
    // Listed for another module: active, with its "Earth", but nothing of this scene.
    EXPECT_TRUE(back->gameObject()->activeSelf());
    EXPECT_EQ(back->gameObject()->name, "DynimaicDatabase_State_Earth_Back");
    EXPECT_NE(EarthOf("Earth_Back"), nullptr);
    EXPECT_EQ(Handler("Earth_Back"), nullptr);
    // Data that loads stays.
    EXPECT_TRUE(ARDataManager::IsSkuDataExists("M7001AR"));
}

// The only item names a target the dataset does not have, so HasTracker is false for both real
// targets. That is a valid load: nothing is marked as failed and LoadCompleted runs.
TEST_F(DynamicLoadDatasetTest, ADownloadedEditionWithNothingForTheSceneDeactivatesEveryTarget) {
    WriteEdition("M7001AR", R"({"items": [)" + Item("Other", "Somewhere") + "]}");
    Open("State", "M7001AR");
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(loader->loadFailed());
    std::vector<TrackableBehaviour*> targets = sdk().GetStateManager().GetTrackableBehaviours();
    ASSERT_EQ(targets.size(), 2u);
    for (TrackableBehaviour* t : targets) {
        EXPECT_FALSE(t->gameObject()->activeSelf()) << t->TrackableName();
        EXPECT_EQ(t->GetComponent<TrackingEventHandler>(), nullptr);
    }
}

// Each row damages one file of a whole edition and expects the same outcome: a failed load, no
// targets, a log line naming the file, and the edition's data removed.
TEST_F(DynamicLoadDatasetTest, DamagedDataPreparesNothingAndTheMaskLeadsBack) {
    // The loader reports failures through Debuger, so its logging must be on before the log is
    // searched.
    Debuger::set_EnableLog(true);
    const std::string good = Item("State", "Earth_Front");
    const std::string xmlPath = ARDataManager::GetSkuDataXmlPath("M7001AR");
    const std::string datPath = ARDataManager::GetSkuDataSetPath("M7001AR");
    // Changes the first match only. If the text is not found, replace throws, so a row cannot pass
    // without having done its damage.
    auto change = [](const std::string& path, const std::string& from, const std::string& to) {
        std::string text = ReadFile(path);
        text.replace(text.find(from), from.size(), to);
        WriteFile(path, text);
    };
    struct Row {
        const char* what;
        std::function<void()> damage;
        const char* file;  // named in the log with the fault
        const char* fault;
    };
    // The second row puts a 1 before the feature count, so a count of 250 would become 1250 and no
    // longer fit the feature file. The last row damages the placement data, which is read before
    // any dataset is created.
    const Row rows[] = {
        {"XML that does not parse", [&] { WriteFile(xmlPath, "<TrackingDataset"); }, "app.xml", "not XML"},
        {"a feature file with wrong counts", [&] { change(xmlPath, "features=\"", "features=\"1"); },
         "app.dat", "differs from its entry"},
        {"a dataFile in another folder", [&] { change(xmlPath, "app.dat", "../app.dat"); }, "app.xml",
         "dataFile"},
        {"a short feature file", [&] { WriteFile(datPath, ReadFile(datPath).substr(0, 100)); }, "app.dat",
         "app.dat"},
        {"placement data that is not JSON",
         [] { WriteFile(ARDataManager::GetSkuDataConfigPath("M7001AR"), "{ items"); }, "app.json",
         "app.json"},
    };
    // A file in the same folder that is not part of the edition's data, to show that the removal
    // does not take the whole folder.
    const std::string other = ARDataManager::GetStorageFolder("M7001AR") + "/other.txt";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Written anew for each row, because the failed load of the row before removed it.
        WriteEdition("M7001AR", R"({"items": [)" + good + "]}");
        WriteFile(other, "kept");
        row.damage();
        // Cleared after the damage and before the load, so lines from an earlier row cannot
        // satisfy the checks below.
        engine->Log().recent.clear();
        completions = 0;
        Open("State", "M7001AR");
        EXPECT_TRUE(loader->loadFailed());
        EXPECT_EQ(completions, 0);
        // A set that fails to load is destroyed at once, and with damaged placement data none is
        // created, so no target may be left.
        EXPECT_TRUE(sdk().GetStateManager().GetTrackableBehaviours().empty());
        EXPECT_EQ(TrackingEventHandler::FindFirst(), nullptr);
        EXPECT_TRUE(Logged(row.file, row.fault));
        // The loader's own message must name the edition, besides the line that names the faulty
        // file.
        EXPECT_TRUE(Logged("DynamicLoadDataset", "M7001AR"));
        // The mask says why and offers the way back instead of a countdown to nothing.
        auto* mask = FindObjectOfType<ARModeMask>();
        ASSERT_NE(mask, nullptr);
        EXPECT_TRUE(mask->loadFailed());
        EXPECT_EQ(mask->hint->text, ARModeMask::kLoadFailedHint);
        EXPECT_FALSE(mask->timer->gameObject()->activeSelf());
        GameObject* button = GameObject::Find("OneClickARCanvas/OneClickAR");
        ASSERT_NE(button, nullptr);
        EXPECT_NE(button->GetComponentInChildren<Text>()->text.find("Back"), std::string::npos);
        // The damaged data is gone, so the edition is downloaded again; other files stay.
        EXPECT_FALSE(ARDataManager::IsSkuDataExists("M7001AR"));
        for (const std::string& path : {xmlPath, datPath, ARDataManager::GetSkuDataConfigPath("M7001AR")})
            EXPECT_FALSE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(ReadFile(other), "kept");
    }
    // The button leads back to the start screen.
    Click("OneClickARCanvas/OneClickAR");
    EXPECT_TRUE(RunUntil([] { return SceneManager::GetActiveSceneName() == "Start"; }, 10));
}

// Follows the loader's OnDestroy: replacing the scene must stop the tracker and destroy the
// dataset, or its targets would still be there in the next module.
TEST_F(DynamicLoadDatasetTest, LeavingTheSceneStopsTheTrackerAndDropsItsDataset) {
    Open("Dinosaur");
    ASSERT_TRUE(sdk().GetObjectTracker().IsActive());
    ASSERT_EQ(sdk().GetObjectTracker().GetActiveDataSets().size(), 1u);
    // An empty scene has no loader, so nothing starts the tracker again before the checks.
    scenes->documents["Empty"] = R"({ "scene": "Empty", "objects": [] })";
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Empty", LoadSceneMode::Single));
    StepFrames(2);
    EXPECT_FALSE(sdk().GetObjectTracker().IsActive());
    EXPECT_TRUE(sdk().GetObjectTracker().GetActiveDataSets().empty());
    // The next module scene loads its own dataset once, and only its own.
    completions = 0;
    Open("State");
    EXPECT_EQ(completions, 1);
    // One set and two targets show that nothing of "Dinosaur" was left to add to those of "State".
    EXPECT_EQ(sdk().GetObjectTracker().GetActiveDataSets().size(), 1u);
    EXPECT_EQ(sdk().GetStateManager().GetTrackableBehaviours().size(), 2u);
}

// The item of another module stands between the two wanted ones, and "B" comes before "A", so both
// wrong filtering and sorting by name would show.
TEST_F(DynamicLoadDatasetTest, CopyToTrackerDataKeepsTheScenesItemsInFileOrder) {
    ARModuleData moduleData;
    std::string error;
    ASSERT_TRUE(ARModuleData::FromJson(
        R"({"items": [)" + Item("State", "B") + "," + Item("dinosaur", "X") + "," + Item("State", "A") + "]}",
        moduleData, error))
        << error;
    auto data = DynamicLoadDataset::CopyToTrackerData(moduleData, "State");
    ASSERT_EQ(data->Items.size(), 2u);
    EXPECT_EQ(data->Items[0].Name, "B");
    EXPECT_EQ(data->Items[1].Name, "A");
    EXPECT_FLOAT_EQ(data->Items[1].scale, 0.5f);
    EXPECT_TRUE(Near(data->Items[1].localposition, {0, 0.25f, 0}));
    EXPECT_TRUE(Near(data->Items[1].rotation, {0, 90, 0}));
    EXPECT_FLOAT_EQ(data->Items[1].lookLength, 300);
    // Same letters in another case: the module name must match exactly, and the result is an empty
    // table, not null.
    EXPECT_TRUE(DynamicLoadDataset::CopyToTrackerData(moduleData, "state")->Items.empty());
}

}  // namespace
