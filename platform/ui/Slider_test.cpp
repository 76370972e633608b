/*
 * Exercises the slider through its setters and through simulated touches on a 400 by 40 widget.
 * The fixture gives it a fill and a handle and records every reported value, so tests can check
 * silence as well as events. Setter tests read results at once, while touch tests step a frame
 * before reading.
 */
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include "platform/ui/UITestHelpers.h"

namespace {

class SliderWidget : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        Canvas* canvas = MakeCanvas();
        GameObject* go = MakeImage("Slider", canvas->transform(), {0, 0}, {400, 40});
        GameObject* fill = MakeImage("Fill", go->transform(), {0, 0}, {0, 0});
        GameObject* handle = MakeImage("Handle", go->transform(), {0, 0}, {20, 40});
        slider = go->AddComponent<Slider>();
        // Fill and handle are direct children of the slider's object, so the track used for
        // dragging is the 400-wide rectangle itself.
        slider->fillRect = static_cast<RectTransform*>(fill->transform());
        slider->handleRect = static_cast<RectTransform*>(handle->transform());
        slider->onValueChanged.AddListener([this](float v) { reported.push_back(v); });
        StepFrames(1);
    }
    Slider* slider = nullptr;
    std::vector<float> reported;
};

TEST_F(SliderWidget, ValueIsClampedAndRounded) {
    struct Row {
        float min, max;
        bool whole;
        float set, expected;
    } rows[] = {{0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},      {0, 1, false, -1, 0},
                {0, 10, true, 3.6f, 4},      {0, 10, true, 12.2f, 10}, {5, 10, false, 0, 5}};
    // The rows share one slider, so each sets both bounds and the rounding before its value;
    // leftovers from the previous row are overwritten.
    for (const Row& r : rows) {
        slider->set_minValue(r.min);
        slider->set_maxValue(r.max);
        slider->set_wholeNumbers(r.whole);
        slider->set_value(r.set);
        EXPECT_FLOAT_EQ(slider->value(), r.expected) << r.min << ".." << r.max << " set " << r.set;
    }
    // Narrowing the range clamps the value at once.
    slider->set_minValue(0);
    slider->set_maxValue(10);
    slider->set_value(8);
    slider->set_maxValue(6);
    EXPECT_FLOAT_EQ(slider->value(), 6);
}

TEST_F(SliderWidget, NotifiesOnlyOnChangeAndPositionsFillAndHandle) {
    slider->set_value(0.5f);
    slider->set_value(0.5f);
    slider->SetValueWithoutNotify(0.75f);
    // The second 0.5 is dropped as unchanged and 0.75 is set silently, leaving one report.
    EXPECT_EQ(reported, (std::vector<float>{0.5f}));
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMin.x, 0);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.75f);
    slider->direction = SliderDirection::RightToLeft;
    // Direction is a plain field, so this write is what redraws the anchors: 1 - 0.25 puts the
    // fill at 0.75..1.
    slider->set_value(0.25f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMin.x, 0.75f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1);
}

TEST_F(SliderWidget, PressingAndDraggingSetTheValue) {
    // The track is 400 wide, centred: x = -100 is a quarter of the way along.
    input().TouchDown(0, Screen({-100, 0}));
    StepFrames(1);
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    input().TouchMove(0, Screen({100, 0}));
    StepFrames(1);
    // (100 + 200) / 400 = 0.75.
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    // 700 / 400 is 1.75 before clamping.
    input().TouchMove(0, Screen({500, 0}));  // past the end
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    input().TouchUp(0, Screen({500, 0}));
    StepFrames(2);
    slider->interactable = false;
    Tap(Screen({-100, 0}));
    // An accepted press at -100 would have moved the value to 0.25.
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

}  // namespace
