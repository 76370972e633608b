// globe-content: packs content source folders into the served content tree, and serves a tree on
// the loopback address for a single machine and for tests.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/globe-content/ContentPacker.h"
#include "tools/globe-content/ContentServer.h"
#include "tools/globe-content/DemoGenerator.h"

namespace {

constexpr const char* kUsage = R"(globe-content: build and serve the app's downloadable content.

usage:
  globe-content pack SRC OUT [--platform NAME]
  globe-content serve DIR [--port N]
  globe-content demo SRC [--limit N] [--voice-items N] [--no-voices]
  globe-content --help

pack   Turns the source tree SRC into the content tree under OUT:
         OUT/QKAR/NAME/<bundle>      one bundle archive per folder of SRC
         OUT/QKAR/NAME/<file.ext>    the plain files (top level of SRC, or SRC/files/)
         OUT/QKAR/NAME/ab-manifest   the module list (text asset "manifest")
         OUT/QKAR/NAME/NAME          the platform manifest bundle ("AssetBundleManifest")
         OUT/QKAR/NAME.json          the hash list of every bundle
       NAME is "Android" unless --platform says otherwise ("iOS"). SRC/content.json describes
       the content:
         { "minialVersion": "1.7.1",
           "compression": "zstd",
           "dependencies": { "countries-scene": ["countries-models"] },
           "categories": [ { "category": "countries",
                             "items": ["countries-scene", "countries-models", "intro.mp4"] },
                           { "category": "weather" } ] }
       A category without "items" takes every bundle and file whose name begins with its key.
       The same source always gives the same bytes.

serve  Serves DIR (the OUT of pack) on http://127.0.0.1:N/ (N is 8642 unless --port says
       otherwise; 0 picks a free port), with byte ranges. Prints the base address for the app,
       then one line per request. Stops on Ctrl-C (SIGINT) or SIGTERM.
       It also stands in for the version service: /vs.php and /Services/version/vs.php answer
       the whole text of DIR/Services/version.txt ("false", nothing newer, without that file),
       and /qkServices/jsp/app.jsp is a small download page.

demo   Writes a demo source tree SRC for every module category (then: pack SRC OUT), from
       Debian data: iso-codes (country names in English and Chinese), tzdata (city
       coordinates), fonts-wqy-microhei (the font) and espeak-ng (narration); see
       tools/globe-content/demo-setup.sh. SRC is cleared first when an earlier demo wrote it.
         --limit N         at most N items per configuration set (countries too)
         --voice-items N   narration clips per voice bundle (4 unless given)
         --no-voices       no clips (no espeak-ng needed)
       The same data always gives the same bytes.
)";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "globe-content: %s\n(see globe-content --help)\n", problem.c_str());
    return 2;
}

int Pack(const std::vector<std::string>& args) {
    ContentPacker::Options options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--platform") {
            if (++i >= args.size()) return Usage("--platform needs a name");
            options.platform = args[i];
        } else if (args[i].rfind("--", 0) == 0) {
            return Usage("pack: unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return Usage("pack needs SRC and OUT");
    options.source = positional[0];
    options.output = positional[1];
    options.progress = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    ContentPacker packer;
    std::string error;
    if (!packer.Pack(options, error)) {
        std::fprintf(stderr, "globe-content: pack failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("packed %zu bundles and %zu files, %llu bytes, into %s/QKAR/%s\n", packer.bundles().size(),
                packer.files().size(), static_cast<unsigned long long>(packer.totalBytes()),
                options.output.c_str(), options.platform.c_str());
    return 0;
}

int Serve(const std::vector<std::string>& args) {
    int port = 8642;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port") {
            if (++i >= args.size()) return Usage("--port needs a number");
            char* end = nullptr;
            long value = std::strtol(args[i].c_str(), &end, 10);
            if (args[i].empty() || *end != '\0' || value < 0 || value > 65535)
                return Usage("--port needs a number from 0 to 65535");
            port = static_cast<int>(value);
        } else if (args[i].rfind("--", 0) == 0) {
            return Usage("serve: unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1) return Usage("serve needs DIR");

    // Blocked before the server's threads exist, so only sigwait below ever sees the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ContentServer server;
    if (!server.Start(positional[0], port)) {
        std::fprintf(stderr, "globe-content: serve failed: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("serving %s at %s\n", positional[0].c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::printf("stopping (%s)\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    std::fflush(stdout);
    server.Stop();
    return 0;
}

bool ReadCount(const std::string& option, const std::string& text, int& out) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 1000000) {
        Usage(option + " needs a number from 0 up");
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

int Demo(const std::vector<std::string>& args) {
    DemoGenerator::Options options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--limit" || args[i] == "--voice-items") {
            if (i + 1 >= args.size()) return Usage(args[i] + " needs a number");
            int& target = args[i] == "--limit" ? options.itemLimit : options.voiceItems;
            if (!ReadCount(args[i], args[i + 1], target)) return 2;
            ++i;
        } else if (args[i] == "--no-voices") {
            options.voices = false;
        } else if (args[i].rfind("--", 0) == 0) {
            return Usage("demo: unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1) return Usage("demo needs SRC");
    options.output = positional[0];
    options.progress = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    DemoGenerator generator;
    std::string error;
    if (!generator.Generate(options, error)) {
        std::fprintf(stderr, "globe-content: demo failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %zu bundles (%zu countries, %d clips) into %s\n", generator.bundles().size(),
                generator.countries().size(), generator.clips(), options.output.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command given");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "pack") return Pack(args);
    if (command == "serve") return Serve(args);
    if (command == "demo") return Demo(args);
    return Usage("unknown command " + command);
}
