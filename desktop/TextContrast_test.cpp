// Text contrast as the window's `expect contrast` measures it: the WCAG ratio, the background taken
// from the pixels of a text's rectangle, which texts count, and the whole tour of the built-in
// screens in a real window under Xvfb, with one screen made illegible to see the check fail.
#include "desktop/TextContrast.h"
#include "desktop/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <regex>

#include "platform/ui/Text.h"
#include "platform/ui/UITestHelpers.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace {

Color Hex(uint32_t rgb) {
    return Color::FromBytes(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

TEST(TextContrastMeter, RatiosFollowWcag) {
    struct Row {
        uint32_t a, b;
        double ratio;
    };
    const Row rows[] = {
        {0xFFFFFF, 0x000000, 21.0},  // the extremes
        {0x777777, 0x777777, 1.0},   // no contrast at all
        {0x26ACA3, 0xFFF8EE, 2.65},  // the old teal on cream
        {0xFFFFFF, 0x1F5FBF, 6.09},  // white on the main button
        {0x1D3B8F, 0xFFFFFF, 10.12},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(TextContrastMeter::ContrastRatio(Hex(r.a), Hex(r.b)), r.ratio, 0.01) << std::hex << r.a;
        EXPECT_NEAR(TextContrastMeter::ContrastRatio(Hex(r.b), Hex(r.a)), r.ratio, 0.01) << "symmetric";
    }
}

// A frame of one colour with a "glyph" block and its soft edge in another.
FramePixels Frame(int w, int h, Color back) {
    FramePixels f{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int i = 0; i < w * h; ++i) {
        f.rgba[i * 4] = static_cast<uint8_t>(back.r * 255 + 0.5f);
        f.rgba[i * 4 + 1] = static_cast<uint8_t>(back.g * 255 + 0.5f);
        f.rgba[i * 4 + 2] = static_cast<uint8_t>(back.b * 255 + 0.5f);
        f.rgba[i * 4 + 3] = 255;
    }
    return f;
}
void Paint(FramePixels& f, int x0, int y0, int x1, int y1, Color c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = f.rgba.data() + (static_cast<size_t>(y) * f.width + x) * 4;
            p[0] = static_cast<uint8_t>(c.r * 255 + 0.5f);
            p[1] = static_cast<uint8_t>(c.g * 255 + 0.5f);
            p[2] = static_cast<uint8_t>(c.b * 255 + 0.5f);
        }
}

TEST(TextContrastMeter, BackgroundIsTheMedianOfWhatIsFarFromTheText) {
    Color sky = Hex(0x3F7FD6), white = Color::white();
    FramePixels f = Frame(100, 50, sky);
    // Glyphs cover a third of the rectangle, with a blended edge around them.
    Paint(f, 10, 10, 45, 40, white);
    Paint(f, 45, 10, 50, 40, Hex(0x9FBFEA));
    // A little of something else (a badge) does not move the median.
    Paint(f, 90, 0, 100, 8, Hex(0xE63946));
    Color back = TextContrastMeter::BackgroundUnder(f, 0, 0, 100, 50, white);
    EXPECT_NEAR(back.r, sky.r, 0.01);
    EXPECT_NEAR(back.g, sky.g, 0.01);
    EXPECT_NEAR(back.b, sky.b, 0.01);

    // Nothing far from the text's colour: the text stands on its own colour.
    FramePixels same = Frame(20, 20, Hex(0xF0F0F0));
    Color none = TextContrastMeter::BackgroundUnder(same, 0, 0, 20, 20, white);
    EXPECT_FLOAT_EQ(TextContrastMeter::ContrastRatio(none, white), 1.0f);
    // A rectangle off the frame is clipped to it.
    EXPECT_NEAR(TextContrastMeter::BackgroundUnder(f, -50, -50, 5, 5, white).b, sky.b, 0.01);
}

// The texts that count, on a 1280x720 screen-space canvas, with pixels painted as the renderer
// would have drawn them.
class TextContrastSceneTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        canvas = MakeCanvas()->gameObject();
    }
    Text* AddText(const std::string& name, Transform* parent, Vector2 at, Color colour,
                  const std::string& s) {
        auto* text = MakeRect(name, parent, at, {200, 60})->AddComponent<Text>();
        text->text = s;
        text->color = colour;
        text->raycastTarget = false;
        return text;
    }
    GameObject* canvas = nullptr;
};

TEST_F(TextContrastSceneTest, MeasuresVisibleTextsAndSkipsHiddenEmptyAndCoveredOnes) {
    Color navy = Hex(0x1D3B8F), white = Color::white(), sky = Hex(0x8FD3F4);
    GameObject* card = MakeImage("Card", canvas->transform(), {-300, 0}, {400, 200});
    card->GetComponent<Image>()->color = white;
    AddText("Title", card->transform(), {0, 0}, navy, "标题");
    AddText("Faint", canvas->transform(), {300, 0}, white, "天空");
    AddText("Empty", canvas->transform(), {300, 200}, white, " ");
    AddText("Hidden", canvas->transform(), {0, 200}, white, "隐藏")->gameObject()->SetActive(false);
    AddText("Under", canvas->transform(), {0, -250}, white, "下面");
    // A panel drawn later covers the last text.
    MakeImage("Panel", canvas->transform(), {0, -250}, {300, 120})->GetComponent<Image>()->color = navy;
    StepFrames(1);

    // Screen centre (640, 360) is canvas (0, 0).
    FramePixels f = Frame(1280, 720, sky);
    Paint(f, 140, 260, 540, 460, white);  // the card
    Paint(f, 300, 345, 380, 375, navy);   // Title's glyphs
    Paint(f, 900, 345, 980, 375, white);  // Faint's glyphs
    Paint(f, 490, 50, 790, 170, navy);    // the panel over Under

    std::vector<TextContrast> found = TextContrastMeter::Measure(f);
    ASSERT_EQ(found.size(), 2u);
    std::map<std::string, double> ratio;
    for (const TextContrast& t : found) ratio[t.path] = t.ratio;
    EXPECT_NEAR(ratio.at("Canvas/Card/Title"), 10.12, 0.05);
    EXPECT_NEAR(ratio.at("Canvas/Faint"), TextContrastMeter::ContrastRatio(white, sky), 0.05);
    EXPECT_LT(ratio.at("Canvas/Faint"), 2);
}

// A translucent text is what it blends to over its background.
TEST_F(TextContrastSceneTest, TranslucentTextBlendsWithItsBackground) {
    AddText("Ghost", canvas->transform(), {0, 0}, Color(1, 1, 1, 0.25f), "淡");
    StepFrames(1);
    FramePixels f = Frame(1280, 720, Color::black());
    std::vector<TextContrast> found = TextContrastMeter::Measure(f);
    ASSERT_EQ(found.size(), 1u);
    // A quarter of white over black, in sRGB: a dark grey.
    EXPECT_NEAR(found[0].ratio, TextContrastMeter::ContrastRatio(Color(0.25f, 0.25f, 0.25f), Color::black()),
                0.01);
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool HasXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// The tour of desktop/tours/screens.txt in a 1280x720 window: every screen and panel passes 4.5:1,
// and each leaves its picture. Then the same start screen with its title in the sky's own blue
// fails, naming the title.
class ScreensTourTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
        globe = GlobeExecutable();
        ASSERT_TRUE(fs::exists(globe)) << "no globe program at " << globe << " (set GLOBE_EXE)";
        resources = fs::path(GLOBE_SOURCE_RESOURCES);
    }
    // Runs the script in a display of its own, in `dir`; the exit status and the output.
    // A display that another run has just given up can refuse the window: then once more, on another.
    int Run(const fs::path& script, const fs::path& dir, const fs::path& resourceDir, std::string& log) {
        return RunInVirtualDisplay(
            [&](const std::string& display) {
                return "cd " + Quote(dir.string()) +
                       " && rm -rf data && GLOBE_RESOURCES=" + Quote(resourceDir.string()) + " timeout 300 " +
                       display + Quote(globe) +
                       " --screen 1280x720 --data-dir data --content-url http://127.0.0.1:9/QKAR" +
                       " --version-url http://127.0.0.1:9 --script " + Quote(script.string()) +
                       " >out.log 2>&1";
            },
            dir / "out.log", log);
    }
    // Runs desktop/tours/NAME, which must pass, each of its contrast checks saying what it measured
    // and leaving the pictures `shots`; answers the number of checks.
    long RunTour(const std::string& name, std::initializer_list<const char*> shots) {
        fs::path tour = resources.parent_path() / "desktop" / "tours" / name;
        EXPECT_TRUE(fs::exists(tour)) << tour;
        std::string log;
        EXPECT_EQ(Run(tour, dir.path, resources, log), 0) << log;
        EXPECT_NE(log.find(name + " passed"), std::string::npos) << log;
        std::string steps = ReadFile(tour);
        std::regex check(R"(\nexpect contrast 4\.5\n)"), measured(R"(contrast: \d+ texts, lowest)");
        auto count = [](const std::string& text, const std::regex& re) {
            return std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator());
        };
        EXPECT_EQ(count(log, measured), count(steps, check)) << log;
        for (const char* shot : shots) EXPECT_TRUE(fs::exists(fs::path(dir.path) / shot)) << shot;
        return count(steps, check);
    }

    std::string globe;
    fs::path resources;
    TempDir dir;
};

TEST_F(ScreensTourTest, EveryBuiltInScreenIsLegible) {
    EXPECT_GE(RunTour("screens.txt",
                      {"start.png", "settings.png", "gate.png", "help.png", "about.png", "play-time.png",
                       "edition-selection.png", "tracking-data.png", "download-manager.png", "dm-delete.png",
                       "dm-network.png", "dm-force-update.png", "version-new.png", "version-latest.png"}),
              20);
}

TEST_F(ScreensTourTest, TheARScanMaskAndItsDialogAreLegible) {
    EXPECT_EQ(RunTour("ar-mask.txt", {"ar-mask.png", "ar-mode-entry.png"}), 2);
}

TEST_F(ScreensTourTest, AnIllegibleTitleFailsTheCheckByName) {
    // A copy of the resources whose start title is drawn in a blue close to the sky behind it.
    fs::path copy = fs::path(dir.path) / "resources";
    fs::copy(resources, copy, fs::copy_options::recursive);
    std::string start = ReadFile(copy / "scenes" / "Start.json");
    size_t at = start.find(R"("text": "AR 地球仪", "fontSize": 120)");
    ASSERT_NE(at, std::string::npos);
    size_t colour = start.find(R"("color": "#FFFFFF")", at);
    ASSERT_NE(colour, std::string::npos);
    start.replace(colour, 18, R"("color": "#5A86C8")");
    WriteFile(copy / "scenes" / "Start.json", start);
    WriteFile(fs::path(dir.path) / "check.txt", "wait 1\nexpect contrast 4.5\n");

    std::string log;
    EXPECT_NE(Run(fs::path(dir.path) / "check.txt", dir.path, copy, log), 0) << log;
    EXPECT_NE(log.find("texts below 4.5:1"), std::string::npos) << log;
    EXPECT_NE(log.find("Canvas/Title \"AR 地球仪\""), std::string::npos) << log;
    // The Play button and the rest stay out of the list.
    EXPECT_EQ(log.find("Canvas/selectEarthButton"), std::string::npos) << log;
}

}  // namespace
