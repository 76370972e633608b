// The globe app. For now the headless front end only; the desktop window comes with its own front end.
#include <cstring>
#include <iostream>

#include "app/ServiceSettings.h"
#include "headless/HeadlessApp.h"

static void Usage() {
    std::cout << "usage: globe --headless [--data-dir DIR] [--screen WxH] [--frames N] [--script FILE] [--verbose]\n"
                 "             [--content-url URL] [--version-url URL] [--weather-url URL]\n";
}

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            Usage();
            return 0;
        }
        if (!std::strcmp(argv[i], "--headless")) headless = true;
    }
    ServiceSettings::Configure(argc, argv);
    HeadlessOptions options;
    std::string error;
    if (!ParseHeadlessOptions(argc, argv, options, error)) {
        std::cerr << "globe: " << error << "\n";
        Usage();
        return 2;
    }
    if (!headless) std::cerr << "globe: this build has no desktop front end yet; running headless\n";
    return RunHeadless(options, std::cout, std::cerr);
}
