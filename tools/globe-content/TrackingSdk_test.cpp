// The tracking SDK layer as the app drives it: datasets by name and path,
// damaged ones refused, targets with scene objects, states delivered once a frame in order, pause,
// started callbacks, focus modes and the scripted recogniser.
#include "platform/tracking/TrackingSdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/scenario/ScenarioRunner.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/DatasetWriter.h"

namespace fs = std::filesystem;

namespace {

// Drives the tracking layer through the TrackerManager singleton and checks what scene objects,
// handlers and callbacks see after whole frames. Each test begins with a small two-target dataset
// written to a temporary folder, and StartWithDataset turns it into live targets behind a running
// tracker. A test then scripts a status by target name, steps frames, and reads the result from
// the behaviour the state manager finds under that name. A scripted status shows only after a
// step, so the order script, step, expect matters throughout.
class TrackingSdkTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base fixture comes first so the engine is up before the dataset is written. The
        // writer leaves app.xml and app.dat side by side; the first is what the tests load by
        // path.
        EngineFixture::SetUp();
        std::string error;
        ASSERT_TRUE(DatasetWriter::Write(
            temp.path, "app",
            {DatasetWriter::MakeTarget("Earth_Front"), DatasetWriter::MakeTarget("Earth_Back")}, error))
            << error;
        xml = (fs::path(temp.path) / "app.xml").string();
    }

    // Starts the SDK the way the app does: a main component on the AR camera, the runtime
    // initialised, the dataset loaded, activated and the tracker started.
    void StartWithDataset() {
        GameObject* camera = GameObject::Create("ARCamera");
        camera->AddComponent<Camera>();
        camera->AddComponent<TrackingBehaviour>();
        sdk().InitRuntime();
        // The start needs both an enabled TrackingBehaviour and an initialised runtime, and this
        // frame lets the SDK act on them before started() is checked.
        StepFrames(1);
        ASSERT_TRUE(sdk().started());
        ObjectTracker& tracker = sdk().GetObjectTracker();
        DataSet* set = tracker.CreateDataSet();
        ASSERT_TRUE(set->Load(xml));
        // Activation is bracketed by Stop and Start. Without the Start, scripted states would not
        // reach the targets, as the Stop test further down shows.
        tracker.Stop();
        ASSERT_TRUE(tracker.ActivateDataSet(set));
        ASSERT_TRUE(tracker.Start());
    }

    TrackerManager& sdk() { return TrackerManager::Instance(); }
    TrackableBehaviour* Target(const std::string& name) { return sdk().GetStateManager().Find(name); }
    // The recogniser takes the status as its integer, the same number that handlers and
    // CurrentStatus report: Detected is 2, Tracked is 3 and Degraded is 5.
    void Script(const std::string& name, TrackableStatus s) {
        sdk().scripted()->SetState(name, static_cast<int>(s));
    }

    TempDir temp;
    std::string xml;
};

TEST_F(TrackingSdkTest, ADatasetByPathGivesEachTargetASceneObjectInFileOrder) {
    StartWithDataset();
    std::vector<TrackableBehaviour*> targets = sdk().GetStateManager().GetTrackableBehaviours();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0]->TrackableName(), "Earth_Front");
    EXPECT_EQ(targets[1]->TrackableName(), "Earth_Back");
    EXPECT_EQ(targets[0]->gameObject()->name, "Earth_Front");
    // A target reads -1 until something has been recognised, and goes back to -1 when it is lost.
    EXPECT_EQ(targets[0]->CurrentStatus(), -1);
    ASSERT_TRUE(targets[0]->IsObjectTarget());
    EXPECT_TRUE(targets[0]->SetWidth(142.5f));
    EXPECT_FLOAT_EQ(targets[0]->width(), 142.5f);
    // A width must be above zero: 142.5 is taken, while 0 and -3 are refused through the return
    // value.
    EXPECT_FALSE(targets[0]->SetWidth(0));
    EXPECT_FALSE(targets[0]->SetWidth(-3));
}

TEST_F(TrackingSdkTest, ABuiltInDatasetLoadsByName) {
    // No camera or runtime is set up here, so loading a dataset must not depend on the SDK having
    // started.
    DataSet* set = sdk().GetObjectTracker().CreateDataSet();
    ASSERT_TRUE(set->Load("Globe32"));
    ASSERT_EQ(set->dataset().targets.size(), 2u);
    EXPECT_EQ(set->dataset().targets[0].name, "Earth_Front");
    EXPECT_FALSE(sdk().GetObjectTracker().CreateDataSet()->Load("NoSuchGlobe"));
    // A built-in name may not carry folders, even when its last part is a name that loads by
    // itself.
    EXPECT_FALSE(sdk().GetObjectTracker().CreateDataSet()->Load("../TrackingData/Globe32"));
}

TEST_F(TrackingSdkTest, DamagedDatasetsAreRefusedWithALoggedReason) {
    const fs::path dir(temp.path);
    std::string text = ReadFile(dir / "app.xml");
    struct Row {
        const char* what;
        std::string xmlText;
        std::string datBytes;
        const char* says;
    };
    // Keeps the intact feature bytes, because the rows below overwrite app.dat and the undamaged
    // ones must put it back.
    std::string dat = ReadFile(dir / "app.dat");
    std::string otherFolder = text;
    // 7 is the length of "app.dat", so just the file name is swapped for one that climbs out of
    // the folder.
    otherFolder.replace(otherFolder.find("app.dat"), 7, "../app.dat");
    std::string fewer = text;
    // 13 is the length of features="64" with its quotes. Only the first match changes, so one
    // target claims 63 features while the feature file still holds 64 for it.
    fewer.replace(fewer.find("features=\"64\""), 13, "features=\"63\"");
    const Row rows[] = {
        {"not XML", "<TrackingDataset", dat, "not XML"},
        {"another folder", otherFolder, dat, "dataFile"},
        {"wrong counts", fewer, dat, "app"},
        {"short feature file", text, dat.substr(0, dat.size() - 5), "app.dat"},
    };
    for (const Row& row : rows) {
        // Both files are rewritten for each row, so damage from the row before cannot cause the
        // refusal being checked.
        WriteFile(dir / "bad.xml", row.xmlText);
        WriteFile(dir / "app.dat", row.datBytes);
        // Clearing the log makes front() the first message of this row rather than a leftover from
        // an earlier one.
        engine->Log().recent.clear();
        DataSet* set = sdk().GetObjectTracker().CreateDataSet();
        EXPECT_FALSE(set->Load((dir / "bad.xml").string())) << row.what;
        // A set that failed to load must also be refused here, otherwise its targets could still
        // get scene objects.
        EXPECT_FALSE(sdk().GetObjectTracker().ActivateDataSet(set)) << row.what;
        ASSERT_FALSE(engine->Log().recent.empty()) << row.what;
        EXPECT_NE(engine->Log().recent.front().find(row.says), std::string::npos)
            << row.what << ": " << engine->Log().recent.front();
    }
    EXPECT_TRUE(sdk().GetStateManager().GetTrackableBehaviours().empty());
}

TEST_F(TrackingSdkTest, StatesArriveOnTheNextFrameInTheOrderReportedWithAPoseInFrontOfTheCamera) {
    StartWithDataset();
    std::vector<std::string> seen;
    for (const char* name : {"Earth_Front", "Earth_Back"})
        Target(name)->RegisterTrackableEventHandler([&seen, name](int previous, int next) {
            seen.push_back(std::string(name) + " " + std::to_string(previous) + ">" + std::to_string(next));
        });
    // Scripted back to front on purpose: the dataset lists Earth_Front first, so only delivery in
    // reported order gives Earth_Back first in the list.
    Script("Earth_Back", TrackableStatus::Detected);
    Script("Earth_Front", TrackableStatus::Tracked);
    EXPECT_TRUE(seen.empty());  // nothing until the SDK's frame
    StepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Earth_Back -1>2", "Earth_Front -1>3"}));
    Transform* camera = GameObject::Find("ARCamera")->transform();
    Vector3 at = Target("Earth_Front")->transform()->position();
    // A found target is placed on the camera's forward axis at the recogniser's fixed distance, so
    // the expected point follows from the camera's own transform.
    Vector3 expected = camera->position() + camera->forward() * ScriptedRecogniser::kFoundDistance;
    EXPECT_NEAR(at.x, expected.x, 1e-3);
    EXPECT_NEAR(at.y, expected.y, 1e-3);
    EXPECT_NEAR(at.z, expected.z, 1e-3);
    StepFrames(3);  // no new change, no new call
    EXPECT_EQ(seen.size(), 2u);
    Script("Earth_Front", TrackableStatus::Degraded);
    StepFrames(1);
    EXPECT_EQ(seen.back(), "Earth_Front 3>5");
    // Degraded still delivers a change, 3 to 5, but does not count as found, so code that shows
    // content must ask IsFoundStatus rather than compare with -1.
    EXPECT_FALSE(IsFoundStatus(Target("Earth_Front")->CurrentStatus()));
}

TEST_F(TrackingSdkTest, WhilePausedNothingIsRecognisedAndResumeDeliversIt) {
    StartWithDataset();
    std::vector<bool> notes;
    int id = sdk().RegisterOnPauseCallback([&notes](bool paused) { notes.push_back(paused); });
    sdk().SetPaused(true);
    Script("Earth_Front", TrackableStatus::Tracked);
    // Two frames pass with the script already set, which shows that the pause holds the change
    // back. It is kept, not dropped: one frame after the resume the status is 3.
    StepFrames(2);
    EXPECT_EQ(Target("Earth_Front")->CurrentStatus(), -1);
    sdk().SetPaused(false);
    StepFrames(1);
    EXPECT_EQ(Target("Earth_Front")->CurrentStatus(), 3);
    EXPECT_EQ(notes, (std::vector<bool>{true, false}));
    sdk().UnregisterOnPauseCallback(id);
    // This third pause change comes after the callback was unregistered, so the list stays at the
    // two notes, true and false.
    sdk().SetPaused(true);
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(TrackingSdkTest, UnregisteredHandlersAndStartedCallbacksAreNotCalled) {
    int started = 0, dropped = 0;
    sdk().RegisterStartedCallback([&started] { ++started; });
    // The two callbacks differ only in that this one is removed before the start, so a count of 0
    // can come only from the removal.
    int gone = sdk().RegisterStartedCallback([&dropped] { ++dropped; });
    sdk().UnregisterStartedCallback(gone);
    StartWithDataset();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(dropped, 0);
    int late = 0;
    sdk().RegisterStartedCallback([&late] { ++late; });  // the SDK has started: runs next frame
    EXPECT_EQ(late, 0);
    StepFrames(2);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(started, 1);

    int calls = 0;
    int handler = Target("Earth_Front")->RegisterTrackableEventHandler([&calls](int, int) { ++calls; });
    Target("Earth_Front")->UnregisterTrackableEventHandler(handler);
    Script("Earth_Front", TrackableStatus::Tracked);
    StepFrames(1);
    EXPECT_EQ(calls, 0);
    // The status moves to 3 with no handler registered, so listeners observe the change and are
    // not what applies it.
    EXPECT_EQ(Target("Earth_Front")->CurrentStatus(), 3);
}

TEST_F(TrackingSdkTest, ATargetWhoseObjectIsBeingDestroyedTakesNoChange) {
    StartWithDataset();
    int calls = 0;
    TrackableBehaviour* front = Target("Earth_Front");
    front->RegisterTrackableEventHandler([&calls](int, int) { ++calls; });
    // The status is scripted in the same frame as the destroy request, so the change meets an
    // object on its way out and must not reach the handler.
    Object::Destroy(front->gameObject());
    Script("Earth_Front", TrackableStatus::Tracked);
    StepFrames(2);
    EXPECT_EQ(calls, 0);
    // Looked up again by name instead of through front, which must not be used once the frames
    // have destroyed its object.
    EXPECT_EQ(Target("Earth_Front"), nullptr);
    ASSERT_NE(Target("Earth_Back"), nullptr);
}

TEST_F(TrackingSdkTest, StopHaltsRecognitionAndDeactivateRemovesTheTargets) {
    StartWithDataset();
    ObjectTracker& tracker = sdk().GetObjectTracker();
    tracker.Stop();
    Script("Earth_Front", TrackableStatus::Tracked);
    StepFrames(1);
    EXPECT_EQ(Target("Earth_Front")->CurrentStatus(), -1);
    std::vector<DataSet*> active = tracker.GetActiveDataSets();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_TRUE(tracker.DeactivateDataSet(active[0]));
    // A frame is stepped before looking, so the scene objects of the deactivated set have had time
    // to go.
    StepFrames(1);
    EXPECT_TRUE(sdk().GetStateManager().GetTrackableBehaviours().empty());
    EXPECT_EQ(GameObject::Find("Earth_Front"), nullptr);
}

TEST_F(TrackingSdkTest, FocusModesAnswerWhetherTheDeviceAcceptedThem) {
    CameraDevice& camera = sdk().GetCameraDevice();
    EXPECT_TRUE(camera.SetFocusMode(FocusMode::ContinuousAuto));
    camera.SetSupportedFocusModes({FocusMode::Normal, FocusMode::TriggerAuto});
    EXPECT_FALSE(camera.SetFocusMode(FocusMode::ContinuousAuto));
    // A refused request leaves the mode as it was. ContinuousAuto stays current although the new
    // list no longer holds it, so narrowing the list does not reset the mode either.
    EXPECT_EQ(camera.focusMode(), FocusMode::ContinuousAuto);
    EXPECT_TRUE(camera.SetFocusMode(FocusMode::TriggerAuto));
    EXPECT_EQ(camera.focusMode(), FocusMode::TriggerAuto);
}

TEST_F(TrackingSdkTest, TheMainComponentGatesTheStartAndTheAutoAttachmentCanBeRemovedOnce) {
    GameObject* camera = GameObject::Create("ARCamera");
    auto* main = camera->AddComponent<TrackingBehaviour>();
    StepFrames(1);
    EXPECT_FALSE(sdk().started());  // runtime not initialised
    // The other half of the gate: the runtime is now initialised, but a disabled main component
    // still keeps the SDK from starting.
    main->set_enabled(false);
    sdk().InitRuntime();
    StepFrames(1);
    EXPECT_FALSE(sdk().started());
    main->set_enabled(true);
    StepFrames(1);
    EXPECT_TRUE(sdk().started());
    // An empty string means success. The second call has nothing left to remove and returns a
    // message.
    EXPECT_EQ(sdk().RemoveAutoAttachHandler(), "");
    EXPECT_NE(sdk().RemoveAutoAttachHandler(), "");
}

TEST_F(TrackingSdkTest, TheFirstTargetKeyFindsAndLosesTheFirstTarget) {
    StartWithDataset();
    // First means first in the dataset, so Earth_Front goes to 3 while Earth_Back stays at -1.
    ASSERT_TRUE(sdk().ScriptFirstTarget(true));
    StepFrames(1);
    EXPECT_EQ(Target("Earth_Front")->CurrentStatus(), 3);
    EXPECT_EQ(Target("Earth_Back")->CurrentStatus(), -1);
    ASSERT_TRUE(sdk().ScriptFirstTarget(false));
    StepFrames(1);
    EXPECT_EQ(Target("Earth_Front")->CurrentStatus(), -1);
}

}  // namespace

namespace {

TEST_F(TrackingSdkTest, TheTrackVerbsGoThroughTheRecogniser) {
    StartWithDataset();
    std::ostringstream out;
    ScenarioRunner runner(
        *engine, [this] { StepFrames(1); }, out);
    std::string error;
    // The words cover ranges of states: found matches both 2 and 3, while lost matches 5 although
    // the target still has a status. The last line leaves Earth_Front at -1, which a failing
    // script below relies on.
    ASSERT_TRUE(
        runner.Load("expect tracking Earth_Front -1\n"
                    "track found Earth_Front\n"
                    "expect tracking Earth_Front 3\n"
                    "expect tracking Earth_Front found\n"
                    "track state Earth_Back 2\n"
                    "expect tracking Earth_Back found\n"
                    "track state Earth_Back 5\n"
                    "expect tracking Earth_Back lost\n"
                    "track lost Earth_Front\n"
                    "expect tracking Earth_Front -1\n",
                    "track.txt", error))
        << error;
    EXPECT_TRUE(runner.Run(error)) << error;

    for (const char* bad : {"track found Nowhere\n", "track state Earth_Front 6\n",
                            "expect tracking Earth_Front 3\n", "expect tracking Earth_Front sideways\n"}) {
        ScenarioRunner failing(
            *engine, [this] { StepFrames(1); }, out);
        // The faulty scripts still load; an unknown target, a status out of range, an unmet
        // expectation and an unknown word are reported when they run.
        ASSERT_TRUE(failing.Load(bad, "bad.txt", error)) << error;
        EXPECT_FALSE(failing.Run(error)) << bad;
    }
}

}  // namespace
