// Pointer events forwarded to callbacks with the listener's own object.
#include "framework/EventTriggerListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

class EventTriggerListenerTest : public EngineFixture {};

TEST_F(EventTriggerListenerTest, ForwardsPointerEventsWithItsObject) {
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    GameObject* icon = GameObject::Create("Icon", nullptr, true);
    icon->transform()->SetParent(canvas->transform(), false);
    // The static_cast is unchecked and relies on the icon having been created with a
    // RectTransform.
    static_cast<RectTransform*>(icon->transform())->sizeDelta = {200, 200};
    icon->AddComponent<Image>();

    EventTriggerListener* listener = EventTriggerListener::Get(icon);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(EventTriggerListener::Get(icon), listener) << "one listener per object";
    EXPECT_EQ(EventTriggerListener::Get(nullptr), nullptr);

    std::vector<std::string> log;
    // Makes a callback that logs the event and the object's name, so a single list shows both the
    // order and the object passed. It holds `log` by reference, so `log` has to outlive every
    // event sent.
    auto record = [&log](const char* what) {
        return [&log, what](GameObject* go) { log.push_back(std::string(what) + ":" + go->name); };
    };
    listener->onClick = record("click");
    listener->onDown = record("down");
    listener->onUp = record("up");
    listener->onEnter = record("enter");
    listener->onExit = record("exit");

    Vector2 at = EventSystem::ScreenCenterOf(icon);
    TouchDown(0, at);
    // Gives the press a frame of its own before the release.
    StepFrames(1);
    TouchUp(0, at);
    StepFrames(2);
    // Compares the whole list, so an extra, missing or reordered event fails too.
    EXPECT_EQ(log,
              std::vector<std::string>({"enter:Icon", "down:Icon", "up:Icon", "click:Icon", "exit:Icon"}));

    // Select goes to the same place; an unset callback is skipped.
    log.clear();
    listener->onSelect = record("select");
    // Assigning nullptr empties the callback; the click still reaches the listener but Forward
    // drops it.
    listener->onClick = nullptr;
    EventSystem::current()->SetSelectedGameObject(icon);
    Click(icon);
    // Click also logs the other pointer events, so only the first entry and the absence of a click
    // are checked.
    EXPECT_EQ(log.front(), "select:Icon");
    EXPECT_EQ(std::count(log.begin(), log.end(), "click:Icon"), 0);
}
