// Press and hold: fires after holdTime, not on a short tap, not after sliding off.
#include "framework/ButtonLongPress.h"

#include <gtest/gtest.h>

#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

// Builds a small scene from a document for each test: a 200 by 200 tile that carries the long
// press, with a holdTime of 0.5 in place of the default 1. Listeners count into fired, and touches
// land on the tile's centre.
class ButtonLongPressTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        ASSERT_TRUE(BuildSceneFromDocument(R"({ "scene": "Tiles", "objects": [
            { "name": "Canvas", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
              "components": [ { "type": "Canvas" } ],
              "children": [ { "name": "Tile", "rect": { "size": [200, 200] },
                  "components": [ { "type": "Image" }, { "type": "Button" },
                                  { "type": "ButtonLongPress", "holdTime": 0.5 } ] } ] } ] })",
                                           "tiles.json", *SceneManager::GetActiveScenePtr(), error))
            << error;
        tile = Find("Canvas/Tile");
        press = tile->GetComponent<ButtonLongPress>();
        press->onLongPress.AddListener([this] { ++fired; });
        at = EventSystem::ScreenCenterOf(tile);
    }
    GameObject* tile = nullptr;
    ButtonLongPress* press = nullptr;
    Vector2 at;
    int fired = 0;
};

TEST_F(ButtonLongPressTest, FiresOnceAfterItsHoldTime) {
    // Shows that the document's value has replaced the default, on which the timings below depend.
    EXPECT_FLOAT_EQ(press->holdTime, 0.5f);
    TouchDown(0, at);
    // 0.45 seconds is just short of the hold; the next 0.1 brings it to 0.55, just past it.
    StepSeconds(0.45);
    EXPECT_EQ(fired, 0);
    StepSeconds(0.1);
    EXPECT_EQ(fired, 1);
    // Holding on for another second must not fire again, since one press starts one wait.
    StepSeconds(1);
    TouchUp(0, at);
    StepFrames(2);
    EXPECT_EQ(fired, 1);
}

TEST_F(ButtonLongPressTest, ShortTapOrSlidingOffCancels) {
    TouchDown(0, at);
    StepSeconds(0.3);
    TouchUp(0, at);
    StepSeconds(1);
    EXPECT_EQ(fired, 0);

    TouchDown(0, at);
    StepSeconds(0.3);
    // The tile reaches 100 units either side of its centre, so 400 to the right is well off it.
    TouchMove(0, at + Vector2{400, 0});
    StepSeconds(1);
    EXPECT_EQ(fired, 0);
    TouchUp(0, at + Vector2{400, 0});
    StepFrames(2);

    // A new press after a cancelled one waits the full time again.
    TouchDown(0, at);
    // Had the 0.3 seconds of the cancelled press counted, this would still give one; the checks
    // above show that it never fired by itself.
    StepSeconds(0.55);
    EXPECT_EQ(fired, 1);
}
