// The real app in a real window: `globe` under Xvfb on the start screen. Pictures taken by
// --screenshot-after and by the `screenshot` step must show the Play button where the document's
// layout puts it, and a mouse click sent with xdotool must press it. Links open in the
// browser, and the debug log is drawn over the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "desktop/VirtualDisplay.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/resources/TextureDecoder.h"
#include "platform/ui/Canvas.h"
#include "testing/EngineFixture.h"
#include "testing/RecordingProgram.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::error_code ec;
        if (!dir.empty() && fs::exists(fs::path(dir) / program, ec)) return true;
    }
    return false;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Pixel {
    int r, g, b;
};

struct Picture {
    std::shared_ptr<Texture2D> texture;
    // Screen coordinates: origin at the bottom left, as the engine's.
    Pixel At(int x, int y) const {
        const uint8_t* p = texture->pixels.data() + (static_cast<size_t>(y) * texture->width + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

Picture Load(const fs::path& file, std::string& error) {
    std::string bytes = ReadFile(file);
    return {DecodeTexture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error)};
}

// The Play button's face is a warm orange; the sky around it is blue.
bool IsPlayOrange(Pixel p) {
    return p.r > 200 && p.g > 90 && p.g < 210 && p.b < 90;
}

// The script and the shell around it: globe runs in the display that xvfb-run made; once the
// scenario says it waits for the click, xdotool clicks the window at the button's centre.
const char* kDriver = R"(#!/bin/sh
globe="$1"; x="$2"; y="$3"; log="$4"; shift 4
"$globe" "$@" >"$log" 2>&1 &
pid=$!
for i in $(seq 1 200); do
  grep -q "waiting for a click" "$log" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
wid=$(xdotool search --onlyvisible --class globe | head -n 1)
if [ -n "$wid" ]; then
  xdotool mousemove --window "$wid" "$x" "$y"
  sleep 0.2
  xdotool click 1
fi
wait $pid
)";

// Each test runs the built `globe` in a display of its own; files go into a fresh folder.
class DesktopWindowTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
        globe = GlobeExecutable();
        ASSERT_TRUE(fs::exists(globe)) << "no globe program at " << globe << " (set GLOBE_EXE)";
        root = dir.path;
    }
    std::string globe;
    TempDir dir;
    fs::path root;
};

TEST_F(DesktopWindowTest, StartScreenShowsPlayWhereTheLayoutPutsItAndAClickPressesIt) {
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    // Where the button is on a 1280x720 screen, from the document itself.
    LoadScene("Start");
    StepFrames(1);
    GameObject* play = Find("Canvas/startPlay");
    ASSERT_TRUE(play);
    auto* rect = dynamic_cast<RectTransform*>(play->transform());
    ASSERT_TRUE(rect);
    Vector3 corners[4];
    rect->GetWorldCorners(corners);  // a screen-space canvas: one world unit is one pixel
    float left = corners[0].x, bottom = corners[0].y, right = corners[2].x, top = corners[2].y;
    ASSERT_GT(right - left, 100);
    ASSERT_GT(top - bottom, 40);

    std::ofstream(root / "driver.sh") << kDriver;
    std::ofstream(root / "click.txt") << "wait 1\n"
                                         "screenshot " +
                                             (root / "step.png").string() +
                                             "\n"
                                             "expect click Canvas/startPlay 20\n";
    int clickX = static_cast<int>((left + right) / 2);
    int clickY = 720 - static_cast<int>((bottom + top) / 2);  // X counts rows from the top
    // Left of the play disc, on the button's orange face.
    clickX -= static_cast<int>((right - left) * 0.3f);
    std::string log;
    int status = RunInVirtualDisplay(
        [&](const std::string& display) {
            return "timeout 90 " + display + "sh " + Quote((root / "driver.sh").string()) + " " +
                   Quote(globe) + " " + std::to_string(clickX) + " " + std::to_string(clickY) + " " +
                   Quote((root / "globe.log").string()) + " --screen 1280x720 --data-dir " +
                   Quote((root / "data").string()) + " --screenshot-after 0.5 " +
                   Quote((root / "timed.png").string()) + " --script " + Quote((root / "click.txt").string());
        },
        root / "globe.log", log);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("'Canvas/startPlay' was clicked"), std::string::npos) << log;

    for (const char* name : {"timed.png", "step.png"}) {
        SCOPED_TRACE(name);
        std::string error;
        Picture pic = Load(root / name, error);
        ASSERT_TRUE(pic.texture) << error << "\n" << log;
        ASSERT_EQ(pic.texture->width, 1280);
        ASSERT_EQ(pic.texture->height, 720);

        std::set<int> colours;
        for (int y = 0; y < 720; y += 24)
            for (int x = 0; x < 1280; x += 32) {
                Pixel p = pic.At(x, y);
                colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
            }
        EXPECT_GT(colours.size(), 8u) << "the picture is blank";

        auto sample = [&](float fx, float fy) {
            return pic.At(static_cast<int>(left + (right - left) * fx),
                          static_cast<int>(bottom + (top - bottom) * fy));
        };
        // Inside: the face left and right of the play disc, and above and below it.
        for (auto [fx, fy] : {std::pair{0.2f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.12f}, {0.35f, 0.8f}}) {
            Pixel p = sample(fx, fy);
            EXPECT_TRUE(IsPlayOrange(p))
                << "inside at " << fx << "," << fy << ": " << p.r << " " << p.g << " " << p.b;
        }
        // Outside: just beyond each edge.
        for (auto [fx, fy] : {std::pair{-0.08f, 0.5f}, {1.08f, 0.5f}, {0.5f, -0.15f}, {0.5f, 1.15f}}) {
            Pixel p = sample(fx, fy);
            EXPECT_FALSE(IsPlayOrange(p))
                << "outside at " << fx << "," << fy << ": " << p.r << " " << p.g << " " << p.b;
        }
    }
}

// With --debug-log the window draws the app's log over the screen, top left, and F12 hides it. The
// version check, refused at once, puts a green log line there.
TEST_F(DesktopWindowTest, DebugLogIsDrawnOverTheScreenAndTheKeyHidesIt) {
    const std::string shown = (root / "shown.png").string(), hidden = (root / "hidden.png").string();
    WriteFile(root / "log.txt",
              "wait real 1\nscreenshot " + shown + "\nkey F12\nscreenshot " + hidden + "\n");
    std::string log;
    int status = RunInVirtualDisplay(
        [&](const std::string& display) {
            return "timeout 90 " + display + Quote(globe) +
                   " --screen 1280x720 --debug-log --version-url http://127.0.0.1:9 --data-dir " +
                   Quote((root / "data").string()) + " --script " + Quote((root / "log.txt").string()) +
                   " >" + Quote((root / "globe.log").string()) + " 2>&1";
        },
        root / "globe.log", log);
    ASSERT_EQ(status, 0) << log;

    // Log green, in the top left quarter.
    auto greenPixels = [&](const char* name) {
        std::string error;
        Picture pic = Load(root / name, error);
        EXPECT_TRUE(pic.texture) << name << ": " << error;
        if (!pic.texture) return -1;
        int n = 0;
        for (int y = 360; y < 720; ++y)
            for (int x = 0; x < 640; ++x) {
                Pixel p = pic.At(x, y);
                n += p.g > 200 && p.r < 90 && p.b < 90;
            }
        return n;
    };
    EXPECT_GT(greenPixels("shown.png"), 50) << log;
    EXPECT_EQ(greenPixels("hidden.png"), 0);
}

// The window hands a link to xdg-open; the headless app only records it. The xdg-open that runs is
// a stand-in, first on PATH, that writes down its arguments.
TEST_F(DesktopWindowTest, LinksOpenWithXdgOpenInAWindowOnly) {
    fs::path record = root / "xdg-open.txt";
    WriteRecordingProgram(root / "bin" / "xdg-open", record);
    // The panel that sends the user to the app's download page, under the start screen's canvas.
    WriteFile(root / "open.txt",
              "instantiate Prefabs/ForceUpdatePanel Canvas\n"
              "wait 0.5\n"
              "tap downloadButton\n"
              "wait 1\n"
              "expect inactive ForceUpdatePanel\n");
    const char* path = std::getenv("PATH");
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "window" : "headless");
        fs::remove(record);
        std::string log;
        int status = RunInVirtualDisplay(
            [&](const std::string& display) {
                return "PATH=" + Quote((root / "bin").string() + ":" + (path ? path : "")) + " timeout 90 " +
                       (window ? display : "") + Quote(globe) + (window ? "" : " --headless") +
                       " --data-dir " + Quote((root / (window ? "window" : "headless")).string()) +
                       " --version-url http://127.0.0.1:9 --script " + Quote((root / "open.txt").string()) +
                       " >" + Quote((root / "globe.log").string()) + " 2>&1";
            },
            root / "globe.log", log);
        ASSERT_EQ(status, 0) << log;
        if (window)
            EXPECT_EQ(WaitForRecord(record), "1\n[http://127.0.0.1:9/qkServices/jsp/app.jsp]\n<end>\n")
                << log;
        else
            EXPECT_EQ(WaitForRecord(record, 0.5), "") << "the headless app only records the address";
    }
}

}  // namespace
