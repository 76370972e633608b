/*
 * Checks the controller on a hand-built screen, with the test playing the part of the dataset
 * loader and the tracking handlers. SetUp builds the objects, Complete runs the loader's callbacks
 * and Send passes a state to a handler's subscribers. The order matters: before Complete the
 * controller has no subscription, so a state sent earlier reaches only the subscriber added in
 * SetUp.
 */
#include "ar/controller/ListPanelBaseCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "ar/tracking/DynamicLoadDataset.h"
#include "ar/tracking/TrackingEventHandler.h"
#include "framework/ButtonController.h"
#include "kit/navigation/MainNavigation.h"
#include "kit/panels/PanelTestObjects.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "testing/EngineFixture.h"

// A list module screen: a canvas with its ButtonController, the list panel, the list button and the
// controller; a dataset loader with two targets whose handlers exist before it completes, as the
// loader leaves them.
class ListPanelBaseCtrlTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<ButtonController>();
        GameObject* list = MakeFromTemplate("Prefabs/ListPanel", canvas->transform());
        ASSERT_NE(list, nullptr);
        // The panel starts hidden, so finding it active later shows that the click opened it.
        list->SetActive(false);
        button = MakeUiObject("listButton", canvas->transform());
        RectOf(button)->anchoredPosition = {-500, 250};
        RectOf(button)->sizeDelta = {120, 80};
        button->AddComponent<Image>();
        button->AddComponent<Button>();

        loader = GameObject::Create("DynamicLoadDataset")->AddComponent<DynamicLoadDataset>();
        for (const char* target : {"Earth_Front", "Earth_Back"})
            handlers.push_back(GameObject::Create(target)->AddComponent<TrackingEventHandler>());
        // A subscriber that was there before the controller's.
        handlers[0]->SendTrackableState.push_back([this](bool found) { earlier.push_back(found); });

        ctrl = canvas->AddComponent<ListPanelBaseCtrl>();
        // Both references are set before the frames are stepped, because Init registers the click
        // only if listButton is already there.
        ctrl->listPanel = list->GetComponent<ListPanelControl>();
        ctrl->listButton = button;
        StepFrames(2);
    }

    void Send(TrackingEventHandler* handler, bool found) {
        for (auto& subscriber : handler->SendTrackableState) subscriber(found);
    }
    void Complete() {
        for (auto& callback : loader->LoadCompleted) callback();
    }

    GameObject* canvas = nullptr;
    GameObject* button = nullptr;
    DynamicLoadDataset* loader = nullptr;
    std::vector<TrackingEventHandler*> handlers;
    std::vector<bool> earlier;
    ListPanelBaseCtrl* ctrl = nullptr;
};

TEST_F(ListPanelBaseCtrlTest, TheListButtonFollowsTheTrackingOfEveryTargetOnceTheDatasetHasLoaded) {
    ASSERT_FALSE(loader->LoadCompleted.empty()) << "the controller waits for the loader";
    Send(handlers[0], false);
    EXPECT_TRUE(button->activeSelf()) << "no subscription before the dataset has loaded";

    Complete();
    struct Step {
        int target;
        bool found;
    };
    // The button takes the latest state from either target: Step{1, false} hides it although
    // target 0 last reported found.
    for (const Step& s : {Step{0, false}, Step{0, true}, Step{1, false}, Step{1, true}, Step{0, false}}) {
        Send(handlers[s.target], s.found);
        EXPECT_EQ(button->activeSelf(), s.found) << "target " << s.target << (s.found ? " found" : " lost");
    }
    // Target 0 was sent false before loading, then false, true and false in the steps. The two
    // states of target 1 do not appear, since this subscriber listens to target 0 alone.
    EXPECT_EQ(earlier, (std::vector<bool>{false, false, true, false})) << "the earlier subscriber stays";
}

TEST_F(ListPanelBaseCtrlTest, TheListButtonOpensTheListAtItsTopWithoutTheNavigationBar) {
    MainNavigation* bar = MainNavigation::Instance();
    ASSERT_NE(bar, nullptr);
    // The bar must be showing at first, or its being hidden after the click would prove nothing.
    ASSERT_TRUE(bar->gameObject()->activeSelf());
    ScrollRect* scroll = ctrl->listPanel->ContentScrollView.Get();
    ASSERT_NE(scroll, nullptr);
    // A list longer than the panel, left scrolled to its end.
    ctrl->listPanel->gameObject()->SetActive(true);
    ctrl->listPanel->GenerateListContent(std::vector<ListPanelControl::ListContentItem>(40, {nullptr, "恐龙", {}}));
    StepFrames(2);
    // A vertical position of 0 is the end of the content and 1 is its top.
    scroll->set_normalizedPosition({0, 0});
    StepFrames(1);
    // Confirms that the list really is away from its top; otherwise the last check could pass
    // without any scrolling.
    ASSERT_LT(scroll->normalizedPosition().y, 0.5f);
    ctrl->listPanel->gameObject()->SetActive(false);

    Click("Canvas/listButton");
    StepSeconds(0.5);
    EXPECT_TRUE(ctrl->listPanel->gameObject()->activeSelf());
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // Reopening alone could keep the old position, so an exact 1 shows that OnListShow moved the
    // list back to its top.
    EXPECT_EQ(scroll->normalizedPosition().y, 1);
}
