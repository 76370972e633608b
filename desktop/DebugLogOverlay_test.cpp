/*
 * Tests the debug log overlay through what it draws and which clicks it takes. Drawn text is found
 * by the colour of its vertices, so the tests check position and order without reading letters.
 * Clicks go through HandleEvent as SDL events, as they would from the window. The tracking test
 * activates a dataset and sets a target's status by hand, so it needs no camera picture.
 */
#include "desktop/DebugLogOverlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/DebugManager.h"
#include "desktop/SdlInput.h"
#include "desktop/gl/FontFixture.h"
#include "desktop/gl/FreeTypeTextLayout.h"
#include "platform/core/Screen.h"
#include "platform/tracking/TrackingSdk.h"

namespace {

struct Box {
    // The box starts inside out, so the first matching vertex sets all four sides. With no match
    // vertices stays 0, which the tests check before they trust the sides.
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
    int vertices = 0;
};

// Where the vertices of one colour lie.
Box VerticesOf(const DrawList& list, Color color) {
    Box box;
    for (const GlVertex& v : list.vertices()) {
        // Colours are compared exactly, so a vertex with a different alpha is not counted.
        if (v.r != color.r || v.g != color.g || v.b != color.b || v.a != color.a) continue;
        box.xMin = std::min(box.xMin, v.x);
        box.xMax = std::max(box.xMax, v.x);
        box.yMin = std::min(box.yMin, v.y);
        box.yMax = std::max(box.yMax, v.y);
        ++box.vertices;
    }
    return box;
}

}  // namespace

class DebugLogOverlayTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the lines
        // below would run on a fixture that is not ready.
        if (IsSkipped()) return;
        layout = std::make_shared<FreeTypeTextLayout>(fonts);
        overlay.Attach(*engine);
        // Window and drawable get the same size, so one window unit is one screen pixel in the
        // clicks below.
        input.SetSizes(Screen::width(), Screen::height(), Screen::width(), Screen::height());
    }
    DrawList Drawn() const {
        DrawList out;
        overlay.Build(out, *fonts, *layout);
        return out;
    }
    // Presses and releases the left button at a screen point; whether the overlay took each.
    std::pair<bool, bool> ClickAt(Vector2 p) {
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = static_cast<Sint32>(p.x);
        // SDL counts y down from the top and the screen counts it up from the bottom: on a screen
        // 720 high, y = 700 becomes 20.
        e.button.y = static_cast<Sint32>(static_cast<float>(Screen::height()) - p.y);
        e.type = SDL_MOUSEBUTTONDOWN;
        // The press is stored first because the overlay takes a release only after a press it
        // took.
        bool down = overlay.HandleEvent(e, input);
        e.type = SDL_MOUSEBUTTONUP;
        return {down, overlay.HandleEvent(e, input)};
    }

    std::shared_ptr<FreeTypeTextLayout> layout;
    DebugLogOverlay overlay;
    SdlInput input;
};

TEST_F(DebugLogOverlayTest, LinesShowTopLeftInTheirColoursWhileTheLogIsOnAndTheKeyTogglesThem) {
    EXPECT_TRUE(Drawn().empty()) << "no DebugManager, no log";
    DebugLogOverlay::PlaceManager();
    Debug::Log("bundle loaded");
    Debug::LogError("bundle failed");
    Debug::LogWarning(std::string(400, 'w'));  // wider than the screen

    DrawList shown = Drawn();
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    Box log = VerticesOf(shown, Color::green()), error = VerticesOf(shown, Color::red()),
        warning = VerticesOf(shown, Color::yellow());
    ASSERT_GT(log.vertices, 0);
    ASSERT_GT(error.vertices, 0);
    ASSERT_GT(warning.vertices, 0);
    // 12 is the font size the manager starts with, as the button test below shows.
    DebugLogPass::Buttons buttons = DebugLogPass::Place(12, Screen::height());
    EXPECT_LT(log.yMax, buttons.increase.yMin()) << "the lines start below the buttons";
    EXPECT_GT(log.yMin, height - 100) << "at the top";
    EXPECT_LT(log.xMax, width / 2) << "at the left";
    EXPECT_LT(error.yMax, log.yMin) << "in the order they came";
    EXPECT_LT(warning.yMax, error.yMin);
    EXPECT_LE(warning.xMax, width) << "a long line wraps";
    // Two rows reach at least one line height below the first; the margin of 1.5 line heights
    // under the error line rules out a warning that stayed on a single row.
    EXPECT_LT(warning.yMin, error.yMin - 1.5f * TextLayout::LineHeight(12, 1)) << "onto more than one row";

    PressKey(DebugLogOverlay::kToggleKey);
    EXPECT_FALSE(DebugLogOverlay::Visible());
    EXPECT_TRUE(Drawn().empty());
    PressKey(DebugLogOverlay::kToggleKey);
    // The same vertex count means the lines were kept while hidden, not dropped.
    EXPECT_EQ(Drawn().vertices().size(), shown.vertices().size());
}

TEST_F(DebugLogOverlayTest, ButtonsTakeTheirClicksAndChangeTheFontSize) {
    DebugLogOverlay::PlaceManager();
    DebugManager* manager = DebugManager::instance();
    ASSERT_NE(manager, nullptr);
    DebugLogPass::Buttons buttons = DebugLogPass::Place(manager->fontsize, Screen::height());

    EXPECT_EQ(ClickAt(buttons.increase.center()), std::make_pair(true, true));
    EXPECT_EQ(manager->fontsize, 13);
    // The buttons are placed again because their rectangles depend on the font size, which is now
    // 13.
    buttons = DebugLogPass::Place(manager->fontsize, Screen::height());
    EXPECT_EQ(ClickAt(buttons.decrease.center()), std::make_pair(true, true));
    EXPECT_EQ(manager->fontsize, 12);
    // The press misses both buttons, so its release is passed on as well.
    EXPECT_EQ(ClickAt({640, 360}), std::make_pair(false, false)) << "other clicks are the app's";

    PressKey(DebugLogOverlay::kToggleKey);
    EXPECT_EQ(ClickAt(buttons.increase.center()), std::make_pair(false, false))
        << "hidden buttons take nothing";
    EXPECT_EQ(manager->fontsize, 12);
}

TEST_F(DebugLogOverlayTest, BadgeTopRightShowsTheTrackingStateInArScenes) {
    EXPECT_EQ(DebugLogOverlay::TrackingBadge(), "") << "no target, no AR scene";
    ObjectTracker& tracker = TrackerManager::Instance().GetObjectTracker();
    DataSet* set = tracker.CreateDataSet();
    ASSERT_TRUE(set->Load("Globe32"));
    ASSERT_TRUE(tracker.ActivateDataSet(set));
    // An active dataset with no found target gives a text, unlike the empty badge outside AR
    // scenes.
    EXPECT_EQ(DebugLogOverlay::TrackingBadge(), "AR: not found");
    // Status 4 counts as found but is neither Detected nor Tracked, so it takes the badge's last
    // wording.
    TrackerManager::Instance().GetStateManager().Find("Earth_Back")->ChangeStatus(4);
    EXPECT_EQ(DebugLogOverlay::TrackingBadge(), "AR Earth_Back: extended tracked");

    DebugLogOverlay::PlaceManager();
    Box text = VerticesOf(Drawn(), Color::white());
    // Just the outermost white vertex is checked, so white further left would not change the
    // result.
    EXPECT_GT(text.xMax, static_cast<float>(Screen::width()) * 0.75f) << "the badge's letters at the right";
    EXPECT_GT(text.yMax, static_cast<float>(Screen::height()) - 40) << "at the top";
    tracker.DeactivateDataSet(set);
}
