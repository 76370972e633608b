// The globe app: a desktop window by default, or the same app without a window (--headless),
// driven by a scenario script.
#include <iostream>

#include "app/ServiceSettings.h"
#include "desktop/DesktopApp.h"
#include "headless/HeadlessApp.h"
#include "platform/core/CommandLine.h"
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

// Runs the app without a window, either on request or because no display was found. It reads the
// whole command line again for the headless options, and an option it cannot read ends the program
// with code 2.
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
    // The program's own switches; the front ends and the service settings read the rest.
    bool help = false, headless = false, listTypes = false;
    CommandLine line;
    line.Flag("--help", "this text", help).Flag("-h", "this text", help);
    line.Flag("--headless", "no window", headless);
    line.Flag("--list-types", "the component types that documents may name", listTypes);
    // The result and message of this parse are dropped. The chosen front end parses the same
    // arguments again below and reports what it cannot read.
    std::string unused;
    line.Parse(argc, argv, unused);
    if (help) {
        Usage();
        return 0;
    }
    // BuiltinDocumentTypes_test reads this list from standard output, one type a line, so any
    // other text printed here would count there as a registered type.
    if (listTypes) {
        RegisterLinkedTypes();
        for (const std::string& name : ComponentRegistry::Get().Names()) std::cout << name << "\n";
        return 0;
    }
    // Comes before the choice of front end, so the service addresses given on the command line
    // hold for both.
    ServiceSettings::Configure(argc, argv);
    if (headless) return RunHeadlessFrom(argc, argv);

    DesktopOptions options;
    std::string error;
    // Parsed before the display is looked for, so a bad option ends with code 2 on a machine
    // without a display too, and the screenshot option is known for the message below.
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
