/*
 * Checks how window options are parsed and how the display probe answers when no display is named,
 * without opening a window. The option tests go through one helper that builds an argv. The
 * display test changes this process's environment and puts it back before it ends.
 */
#include "desktop/DesktopApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

bool Parse(std::vector<std::string> args, DesktopOptions& out, std::string& error) {
    // The program name goes in before the pointers are gathered, since inserting can move the
    // strings. The vector is taken by value so that the characters are writable and live through
    // the call.
    args.insert(args.begin(), "globe");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseDesktopOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(DesktopOptions, ReadsTheWindowOptionsAndLeavesOthers) {
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--screen", "800x600", "--fullscreen", "--content-url", "http://127.0.0.1:1/QKAR",
                       "--screenshot-after", "2.5", "out/shot.png", "--script", "s.txt", "--frames", "30",
                       "--data-dir", "/tmp/d", "--max-fps", "0", "--report-fps", "--verbose", "--debug-log"},
                      o, error))
        << error;
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_DOUBLE_EQ(o.screenshotAfter, 2.5);
    EXPECT_EQ(o.screenshotFile, "out/shot.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.maxFps, 0);
    EXPECT_TRUE(o.reportFps);
    // The window echoes the log from the same field the shared parser sets.
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.debugLog);
}

TEST(DesktopOptions, BadValuesSayWhichOption) {
    struct Row {
        std::vector<std::string> args;
        const char* mentions;
    };
    // "0x600" has the right form but no width, and "1" alone lacks the picture's file name. For
    // --max-fps, -1 is refused although it is the field's default, so only leaving the option out
    // gives that default.
    const std::vector<Row> rows = {
        {{"--screen", "800"}, "--screen"},
        {{"--screen", "0x600"}, "--screen"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--screenshot-after", "soon", "a.png"}, "--screenshot-after"},
        {{"--screenshot-after", "1"}, "--screenshot-after"},
        {{"--max-fps", "-1"}, "--max-fps"},
        {{"--script"}, "--script"},
    };
    for (const Row& r : rows) {
        DesktopOptions o;
        std::string error;
        EXPECT_FALSE(Parse(r.args, o, error)) << r.args[0];
        EXPECT_NE(error.find(r.mentions), std::string::npos) << error;
    }
}

TEST(DesktopOptions, NoDisplayIsToldWithoutTouchingSdl) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied before unsetenv, which may invalidate what getenv returned. After that the two
    // pointers are only tested for null, so a variable that was unset stays unset.
    std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string why;
    EXPECT_FALSE(DisplayAvailable(why));
    EXPECT_NE(why.find("DISPLAY"), std::string::npos);
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
