// The globe app: a desktop window by default, or the same app without a window (--headless),
// driven by a scenario script.
#include <cstring>
#include <iostream>

#include "app/ServiceSettings.h"
#include "desktop/DesktopApp.h"
#include "headless/HeadlessApp.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/runtime/TypeRegistration.h"

static void Usage() {
    std::cout << "usage: globe [--data-dir DIR] [--screen WxH] [--fullscreen] [--frames N] [--script FILE]\n"
                 "             [--screenshot-after SECONDS FILE] [--max-fps N] [--report-fps] [--debug-log]\n"
                 "             [--verbose]\n"
                 "       globe --headless [--data-dir DIR] [--screen WxH] [--frames N] [--script FILE] "
                 "[--verbose]\n"
                 "  both also take [--content-url URL] [--version-url URL] [--weather-url URL]\n"
                 "       globe --list-types   (the component types that documents may name)\n"
                 "  In the window, Ctrl+drag makes a two-finger pinch and turn; Escape is the back key;\n"
                 "  F12 hides and shows the debug log.\n";
}

static int RunHeadlessFrom(int argc, char** argv) {
    HeadlessOptions options;
    std::string error;
    if (!ParseHeadlessOptions(argc, argv, options, error)) {
        std::cerr << "globe: " << error << "\n";
        Usage();
        return 2;
    }
    return RunHeadless(options, std::cout, std::cerr);
}

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            Usage();
            return 0;
        }
        if (!std::strcmp(argv[i], "--headless")) headless = true;
        if (!std::strcmp(argv[i], "--list-types")) {
            RegisterLinkedTypes();
            for (const std::string& name : ComponentRegistry::Get().Names()) std::cout << name << "\n";
            return 0;
        }
    }
    ServiceSettings::Configure(argc, argv);
    if (headless) return RunHeadlessFrom(argc, argv);

    DesktopOptions options;
    std::string error;
    if (!ParseDesktopOptions(argc, argv, options, error)) {
        std::cerr << "globe: " << error << "\n";
        Usage();
        return 2;
    }
    std::string why;
    if (!DisplayAvailable(why)) {
        std::cerr << "globe: no display (" << why << "); running without a window, as --headless\n";
        if (!options.screenshotFile.empty()) std::cerr << "globe: no window, so no screenshot is taken\n";
        return RunHeadlessFrom(argc, argv);
    }
    return RunDesktop(options, std::cout, std::cerr);
}
