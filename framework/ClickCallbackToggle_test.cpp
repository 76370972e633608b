// The toggle that reports its clicks after flipping.
#include "framework/ClickCallbackToggle.h"

#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

// Places a toggle that starts switched on. Its callback records isOn at the moment it runs, so
// seen shows both how many clicks were reported and whether the flip came before the report.
class ClickCallbackToggleTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        ASSERT_TRUE(BuildSceneFromDocument(R"({ "scene": "Maps", "objects": [
            { "name": "Canvas", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
              "components": [ { "type": "Canvas" } ],
              "children": [ { "name": "Switch", "rect": { "size": [200, 100] },
                  "components": [ { "type": "Image" }, { "type": "ClickCallbackToggle", "isOn": true } ] } ] } ] })",
                                           "maps.json", *SceneManager::GetActiveScenePtr(), error))
            << error;
        toggle = Find("Canvas/Switch")->GetComponent<ClickCallbackToggle>();
        toggle->onClick = [this] { seen.push_back(toggle->isOn()); };
    }
    ClickCallbackToggle* toggle = nullptr;
    std::vector<bool> seen;  // isOn as onClick saw it
};

TEST_F(ClickCallbackToggleTest, FlipsFirstThenReportsTheClick) {
    ASSERT_TRUE(toggle->isOn());
    Click("Canvas/Switch");
    // The toggle began as true, so a recorded false proves that it had flipped before onClick ran.
    EXPECT_EQ(seen, std::vector<bool>({false}));
    Click("Canvas/Switch");
    EXPECT_EQ(seen, std::vector<bool>({false, true}));
}

TEST_F(ClickCallbackToggleTest, NotInteractableDoesNothing) {
    // While disabled, both halves of the click must be missing: no report and no flip.
    toggle->interactable = false;
    Click("Canvas/Switch");
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(toggle->isOn());
    toggle->interactable = true;
    // Clearing the std::function leaves it empty, and the click handler tests for that before
    // calling it.
    toggle->onClick = nullptr;
    Click("Canvas/Switch");  // without a callback it is a plain toggle
    EXPECT_FALSE(toggle->isOn());
}
