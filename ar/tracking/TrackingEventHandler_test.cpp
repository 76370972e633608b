// Tracking events in real module scenes: the content onto the found globe with the scan effect, the
// virtual globe when it is lost, the way to the virtual globe without the globe, pause, several
// targets, a camera that goes away, and the end of the scene.
#include "ar/tracking/TrackingEventHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ar/tracking/ModeSwitcher.h"
#include "ar/tracking/TrackingFixture.h"
#include "ar/virtualglobe/VirtualGlobeFixture.h"
#include "content/config/LoadTex.h"
#include "platform/core/Asset.h"
#include "platform/core/render/Material.h"
#include "platform/tracking/camera/CameraFeed.h"

namespace {

// Records the mode calls in order as text, such as "on Earth_Front" and then "off", so a test can
// check both the last call and the name passed with it.
class RecordingSwitcher : public ModeSwitcher {
public:
    std::vector<std::string> calls;
    void OnModeEnable(const std::string& trackerName) override { calls.push_back("on " + trackerName); }
    void OnModeDisable() override { calls.push_back("off"); }
};

class TrackingEventHandlerTest : public TrackingFixture {
protected:
    // Opens the scene and listens to the front target's handler.
    void OpenAndListen(const std::string& scene = "Dinosaur", const std::string& settings = "") {
        Open(scene, "DQY", settings);
        front = Handler("Earth_Front");
        ASSERT_NE(front, nullptr);
        // Both targets write into the same two lists, so the tests see the order of events across
        // targets, and an unexpected event from the back target shows up as well.
        for (const char* name : {"Earth_Front", "Earth_Back"}) {
            TrackingEventHandler* h = Handler(name);
            h->SendTrackableState.push_back([this](bool found) { states.push_back(found); });
            h->OnFound.push_back([this](const std::string& n) { log.push_back("found " + n); });
            h->OnLost.push_back([this](const std::string& n) { log.push_back("lost " + n); });
        }
    }
    // The popping cube inside the content. Its renderer stands for the whole content's visibility,
    // as the scan surface is switched on earlier than the rest.
    MeshRenderer* Part() {
        return Content()->transform()->Find("Part")->gameObject()->GetComponent<MeshRenderer>();
    }
    Transform* EarthOf(const std::string& target) { return Target(target)->transform()->Find("Earth"); }
    LostTrackingCtrl* Globe() { return TrackingEventHandler::VirtualGlobe().Get(); }

    TrackingEventHandler* front = nullptr;
    std::vector<bool> states;
    std::vector<std::string> log;
};

// Follows one find from start to end: hidden content, the find itself, the scan on the bare
// surface, the reveal at its middle and the pop-up.
TEST_F(TrackingEventHandlerTest, FoundPutsTheContentOnTheGlobeAndRevealsItHalfWayThroughTheScan) {
    OpenAndListen();
    // Nothing has been found yet, so this is the hidden state that Start leaves behind,
    // decorations included.
    EXPECT_FALSE(Part()->enabled());
    EXPECT_FALSE(GameObject::Find("Decoration")->GetComponent<MeshRenderer>()->enabled());
    ASSERT_NE(GameObject::Find("ARModeMask"), nullptr);
    ASSERT_TRUE(front->scanEffect);
    int foundActions = 0;
    TrackingEventHandler::TrackingFoundAction().push_back([&] { ++foundActions; });

    See("Earth_Front", TrackableStatus::Tracked);
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("ARModeMask"), nullptr);
    EXPECT_EQ(GameObject::Find("OneClickARCanvas"), nullptr);
    EXPECT_TRUE(front->found_already);
    EXPECT_EQ(Content()->transform()->parent(), EarthOf("Earth_Front"));
    EXPECT_EQ(foundActions, 1);
    // The subscribers hear of the find at once, while the parts are still hidden behind the scan.
    EXPECT_EQ(states, std::vector<bool>{true});
    EXPECT_EQ(log, std::vector<std::string>{"found Earth_Front"});
    ASSERT_TRUE(Globe());
    EXPECT_TRUE(Globe()->trackingStatus);
    // The maps go onto the surface: day over night.
    ASSERT_GE(front->materials.size(), 2u);
    ASSERT_TRUE(front->materials[1]->mainTexture);
    EXPECT_EQ(front->materials[1]->mainTexture->name, "texture/maps");
    EXPECT_EQ(front->materials[0]->mainTexture->name, "texture/mapn");

    // The scan plays on the visible surface; the rest waits for its middle.
    EXPECT_TRUE(front->scanEffect->isPlaying);
    EXPECT_TRUE(front->poluSurface->enabled());
    EXPECT_FALSE(Part()->enabled());
    // The middle is counted in frames with whole-number division, so 41 frames would give 20. The
    // limit of 60 steps keeps the loop from running forever if the animation stalls, and the check
    // after it tells a stall from a real arrival.
    const int half = static_cast<int>(front->scanEffect->frames().size()) / 2;
    for (int i = 0; i < 60 && front->scanEffect->n < half; ++i) {
        EXPECT_FALSE(Part()->enabled()) << "frame " << front->scanEffect->n;
        StepFrames(1);
    }
    ASSERT_EQ(front->scanEffect->n, half);
    EXPECT_TRUE(Part()->enabled());
    EXPECT_TRUE(GameObject::Find("Decoration")->GetComponent<MeshRenderer>()->enabled());
    // The popping part grows from nothing to its end value.
    Transform* part = Content()->transform()->Find("Part");
    // Read right after the reveal, when the pop-up has only just begun and the size must still be
    // below its end value of 0.012.
    EXPECT_LT(part->localScale().x, 0.012f);
    StepSeconds(0.8);
    EXPECT_TRUE(Near(part->localScale(), Vector3::one() * 0.012f, 1e-5f));
}

// Pause is tried in both directions: first a find that must not move the content, then a loss that
// must not hand it over.
TEST_F(TrackingEventHandlerTest, WhilePausedFoundAndLostChangeNothing) {
    OpenAndListen();
    Transform* before = Content()->transform()->parent();
    TrackingEventHandler::pause = true;
    See("Earth_Front", TrackableStatus::Tracked);
    EXPECT_FALSE(front->found_already);
    EXPECT_EQ(Content()->transform()->parent(), before);
    EXPECT_NE(GameObject::Find("ARModeMask"), nullptr);

    TrackingEventHandler::pause = false;
    // The target was already set to Tracked during the pause, so it goes through NotFound first to
    // make the next Tracked a new change that reaches the handler.
    See("Earth_Front", TrackableStatus::NotFound);
    See("Earth_Front", TrackableStatus::Tracked);
    StepSeconds(1);
    ASSERT_TRUE(front->found_already);
    // Drops the events of the preparation, so that the empty lists below speak only for the loss
    // during the pause.
    log.clear();
    states.clear();
    TrackingEventHandler::pause = true;
    See("Earth_Front", TrackableStatus::NotFound);
    // Still true, because the ignored loss never reached the code that clears it.
    EXPECT_TRUE(Globe()->trackingStatus);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(states.empty());
}

TEST_F(TrackingEventHandlerTest, LostHandsTheContentToTheVirtualGlobeAndFoundTakesItBack) {
    OpenAndListen();
    See("Earth_Front", TrackableStatus::Tracked);
    // One second is enough for the scan to pass its middle, so the loss starts from fully revealed
    // content.
    StepSeconds(1);
    See("Earth_Front", TrackableStatus::NotFound);
    EXPECT_TRUE(Part()->enabled());
    EXPECT_FALSE(front->scanEffect->isPlaying);
    EXPECT_TRUE(Near(front->transform()->localScale(), Vector3::one() * 142.5f));
    EXPECT_FALSE(Globe()->trackingStatus);
    EXPECT_TRUE(Globe()->IsMoving());
    // The modules are not told: the content stays.
    EXPECT_EQ(states, std::vector<bool>{true});
    EXPECT_EQ(log, (std::vector<std::string>{"found Earth_Front", "lost Earth_Front"}));

    StepSeconds(0.5);
    // Detected counts as found just as Tracked does, so it takes the content back and restores the
    // scale that the loss had set to 142.5.
    See("Earth_Front", TrackableStatus::Detected);
    EXPECT_TRUE(Globe()->trackingStatus);
    EXPECT_TRUE(Near(front->transform()->localScale(), front->DefaultScale()));
    for (const auto& m : Globe()->EarthRenderer->materialInstances()) EXPECT_EQ(m->shader, "DepthMask");
}

// With the setting off no controller is created, so the loss takes the hiding path and the
// subscribers get false as well as the target's name. Degraded is used here to show that it counts
// as lost.
TEST_F(TrackingEventHandlerTest, WithoutLostTrackingLosingTheGlobeHidesTheContent) {
    OpenAndListen("Dinosaur", R"("enableLostTracking": false,)");
    See("Earth_Front", TrackableStatus::Tracked);
    StepSeconds(1);
    ASSERT_TRUE(Part()->enabled());
    See("Earth_Front", TrackableStatus::Degraded);
    EXPECT_FALSE(Part()->enabled());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(log, (std::vector<std::string>{"found Earth_Front", "lost Earth_Front"}));
}

// SetToLostMode plays a find and, 0.02 s later, a loss, so the log holds one entry of each
// although the recogniser saw nothing.
TEST_F(TrackingEventHandlerTest, SetToLostModeGoesToTheVirtualGlobeOnlyBeforeTheFirstFind) {
    OpenAndListen();
    front->SetToLostMode();
    EXPECT_TRUE(front->found_already);
    EXPECT_TRUE(Globe()->trackingStatus);
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("ARModeMask"), nullptr);
    // The lost call follows 0.02 s later and takes the lost-tracking path.
    StepSeconds(0.05);
    EXPECT_FALSE(Globe()->trackingStatus);
    EXPECT_TRUE(Near(front->transform()->localScale(), Vector3::one() * 142.5f));
    EXPECT_EQ(states, std::vector<bool>{true});
    EXPECT_EQ(log, (std::vector<std::string>{"found Earth_Front", "lost Earth_Front"}));

    // The first call set found_already, so this one returns at once: the log stays at two entries
    // and the virtual globe stays open.
    front->SetToLostMode();
    StepSeconds(0.1);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(Globe()->trackingStatus);
}

// Reaches the virtual globe by two ways, without any find and after a real one, and compares which
// side of the content faces the camera. Both targets are tried, since each can have its own
// rotation.
TEST_F(TrackingEventHandlerTest, TheVirtualGlobeWithoutTheGlobeOpensOnTheSideATrackedGlobeShows) {
    // How the content is turned in the camera's view once the move into the virtual globe is over.
    auto contentInView = [this] {
        // Half a second covers the short delay before the loss and the camera's move; the check
        // below makes sure that the move is over before anything is measured.
        StepSeconds(0.5);
        EXPECT_FALSE(Globe()->IsMoving());
        Transform* camera = GameObject::Find("ARCamera")->transform();
        // Taking the camera's rotation out leaves the content's turn as seen in the picture, so
        // the two ways can be compared even if their cameras ended up facing different directions.
        return Quaternion::Inverse(camera->rotation()) * Content()->transform()->rotation();
    };
    for (const char* target : {"Earth_Front", "Earth_Back"}) {
        SCOPED_TRACE(target);
        // The one-click button and the dialog's "Ok" go this way.
        OpenAndListen();
        Handler(target)->SetToLostMode();
        const Quaternion withoutGlobe = contentInView();

        // The scene is opened again so that the second way starts with a fresh handler that has
        // found nothing.
        OpenAndListen();
        See(target, TrackableStatus::Tracked);
        StepSeconds(1);
        See(target, TrackableStatus::NotFound);
        // Compared as an angle with half a degree of room, because the two rotations come from
        // separate moves and needn't match to the last digit.
        EXPECT_LT(Quaternion::Angle(contentInView(), withoutGlobe), 0.5f);
    }
}

// There is one content object for both targets. Each find moves it under the found target's
// "Earth" and resets it there, so no offset or scale is left over from the virtual globe or the
// front target.
TEST_F(TrackingEventHandlerTest, FindingTheSecondTargetMovesTheSameContentUnderItsEarth) {
    OpenAndListen();
    See("Earth_Front", TrackableStatus::Tracked);
    EXPECT_EQ(Content()->transform()->parent(), EarthOf("Earth_Front"));
    See("Earth_Front", TrackableStatus::NotFound);
    See("Earth_Back", TrackableStatus::Tracked);
    EXPECT_EQ(Content()->transform()->parent(), EarthOf("Earth_Back"));
    EXPECT_TRUE(Near(Content()->transform()->localPosition(), Vector3::zero()));
    EXPECT_TRUE(Near(Content()->transform()->localScale(), Vector3::one()));
    EXPECT_EQ(log.back(), "found Earth_Back");
}

TEST_F(TrackingEventHandlerTest, TheTrackerScaleComesFromThePlacementData) {
    OpenAndListen("SolarSystem");
    EXPECT_FLOAT_EQ(front->GetSacleFoTracker("Earth_Front"), 0.8f);
    // This name isn't in the placement data, so the default comes back; the same happens below
    // once the data is gone altogether.
    EXPECT_FLOAT_EQ(front->GetSacleFoTracker("Earth_Side"), 0.365f);
    front->data = nullptr;
    EXPECT_FLOAT_EQ(front->GetSacleFoTracker("Earth_Front"), 0.365f);
}

TEST_F(TrackingEventHandlerTest, LoadMapImageLeavesTheEarthMoonSceneAndABareSurfaceAlone) {
    // In this scene the ordinary maps are left off, so the surface's materials must still be
    // without a texture after the call.
    OpenAndListen("SunMoonSystem");
    front->LoadMapImage("Earth_Front");
    for (const auto& m : front->materials) EXPECT_FALSE(m->mainTexture);
    front->materials.clear();
    front->LoadMapImage("Earth_Front");  // nothing to draw on, nothing happens

    // The same call in an ordinary module does set the maps, which shows that the scene made the
    // difference above.
    OpenAndListen("State");
    front->LoadMapImage("Earth_Front");
    ASSERT_GE(front->materials.size(), 2u);
    EXPECT_EQ(front->materials[1]->mainTexture->name, "texture/maps");
}

TEST_F(TrackingEventHandlerTest, TheModeSwitcherFollowsTheContent) {
    OpenAndListen();
    // Added after the handler has started, which works because the handler searches the content
    // for a switcher each time it shows or hides it.
    auto* switcher = Content()->transform()->Find("Part")->gameObject()->AddComponent<RecordingSwitcher>();
    See("Earth_Front", TrackableStatus::Tracked);
    StepSeconds(1);
    EXPECT_TRUE(switcher->IsTracking);
    // Only the last call is compared, since the find first hides everything for the scan and the
    // reveal follows later.
    EXPECT_EQ(switcher->calls.back(), "on Earth_Front");
    front->SetComponentsEnabled(false);
    EXPECT_FALSE(switcher->IsTracking);
    EXPECT_EQ(switcher->calls.back(), "off");
}

TEST_F(TrackingEventHandlerTest, ACameraThatGoesAwayLosesTheGlobeAndTheAppGoesOn) {
    // A camera that never delivers a picture and whose end the test decides. The target's status
    // comes from the scripted recogniser, so the find below works without any frame.
    class EndedCamera : public CameraSource {
    public:
        bool TakeLatest(CameraFrame&) override { return false; }
        bool ended() const override { return ended_; }
        std::string description() const override { return "unplugged"; }
        bool ended_ = false;
    };
    OpenAndListen("Dinosaur", R"("enableLostTracking": false,)");
    auto camera = std::make_unique<EndedCamera>();
    // The plain pointer is taken before the camera is moved into the feed; it is used only until
    // another source replaces it at the end.
    EndedCamera* source = camera.get();
    CameraFeed::Use(std::move(camera));
    See("Earth_Front", TrackableStatus::Tracked);
    StepFrames(2);
    EXPECT_EQ(states, std::vector<bool>{true});
    source->ended_ = true;
    // The handler's Update notices the ended feed and sets the target to NotFound, which comes
    // back to it as an ordinary loss and adds the false.
    StepFrames(2);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(IsFoundStatus(Target("Earth_Front")->CurrentStatus()));
    StepFrames(5);
    // Five more frames add no further event: the loss is reported once, not on each frame.
    EXPECT_EQ(states.size(), 2u);
    // The feed is shared beyond this test, so the ended camera is replaced before the next one
    // runs.
    CameraFeed::Use(std::make_unique<NoneCameraSource>());
}

TEST_F(TrackingEventHandlerTest, AtTheEndOfTheSceneChangesAreIgnoredAndTheStaticsCleared) {
    OpenAndListen();
    TrackingEventHandler::TrackingFoundAction().push_back([] {});
    TrackableBehaviour* target = Target("Earth_Front");
    // The object is only marked for destruction here and no frame is run before the status
    // changes, so the handler still exists and has to refuse the find itself.
    Object::Destroy(target->gameObject());
    target->ChangeStatus(static_cast<int>(TrackableStatus::Tracked));
    EXPECT_FALSE(front->found_already);
    EXPECT_TRUE(log.empty());

    scenes->documents["Empty"] = R"({ "scene": "Empty", "objects": [] })";
    // Loading an empty scene in place of the module ends its handlers, whose OnDestroy clears the
    // found actions and removes their targets from the SDK's list.
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Empty", LoadSceneMode::Single));
    StepFrames(2);
    EXPECT_TRUE(TrackingEventHandler::TrackingFoundAction().empty());
    // The reference is empty because the controller sat on the content, which went away with the
    // scene.
    EXPECT_FALSE(TrackingEventHandler::VirtualGlobe());
    EXPECT_EQ(TrackingEventHandler::FindFirst(), nullptr);
    EXPECT_TRUE(sdk().GetStateManager().GetTrackableBehaviours().empty());
}

}  // namespace
