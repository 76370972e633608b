/*
 * Builds the panel prefab under a canvas, presses its buttons and checks the panel's visibility
 * and the list of opened URLs.
 */
#include "app/ForceUpdatePanelUI.h"

#include "app/VersionServiceFixture.h"
#include "platform/device/DeviceService.h"

class ForceUpdatePanelUITest : public VersionServiceFixture {};

TEST_F(ForceUpdatePanelUITest, DownloadOpensTheAppPageAndNextTimeOnlyHides) {
    GameObject* panel = Build("Prefabs/ForceUpdatePanel", MakeCanvas());
    ASSERT_NE(panel, nullptr);
    // Start registers the listeners, so a frame must run before the first press.
    StepFrames(1);
    Press("downloadButton");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(DeviceService::Current().openedUrls(),
              std::vector<std::string>{server.Url("/qkServices/jsp/app.jsp")});

    panel->SetActive(true);
    StepFrames(1);
    Press("nextTimeButton");
    EXPECT_FALSE(panel->activeSelf());
    // Still the single URL from the download press.
    EXPECT_EQ(DeviceService::Current().openedUrls().size(), 1u);
}

TEST_F(ForceUpdatePanelUITest, WithoutAButtonControllerTheButtonsDoNothing) {
    // A canvas made by hand, with no ButtonController: Start logs its error and returns before
    // registering anything.
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    GameObject* panel = Build("Prefabs/ForceUpdatePanel", canvas);
    ASSERT_NE(panel, nullptr);
    StepFrames(1);
    Press("downloadButton");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(DeviceService::Current().openedUrls().empty());
}
