// globe-content: packs content source folders into the served content tree, and serves a tree on
// the loopback address for a single machine and for tests; makes tracking data packages and
// tracking datasets.
#include <signal.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/CommandLine.h"
#include "platform/tracking/DatasetReader.h"
#include "tools/globe-content/ContentPacker.h"
#include "tools/globe-content/ContentServer.h"
#include "tools/globe-content/DatasetWriter.h"
#include "tools/globe-content/DemoGenerator.h"
#include "tools/globe-content/TrackingPackage.h"

namespace {

// Main prints this raw string with fputs, not as a printf format, so a percent sign in it would
// need no doubling. The defaults it quotes, such as port 8642, are plain text separate from the
// values in the code, so a changed default has to be changed here as well.
constexpr const char* kUsage = R"(globe-content: build and serve the app's downloadable content.

usage:
  globe-content pack SRC OUT [--platform NAME]
  globe-content serve DIR [--port N]
  globe-content demo SRC [--limit N] [--voice-items N] [--no-voices]
  globe-content package DIR OUT.k [--seed N]
  globe-content dataset NAME OUTDIR [--targets a,b,c] [--points N]
  globe-content dataset --check FILE.xml
  globe-content flags DIR
  globe-content --help

pack   Turns the source tree SRC into the content tree under OUT:
         OUT/QKAR/NAME/<bundle>      one bundle archive per folder of SRC
         OUT/QKAR/NAME/<file.ext>    the plain files (top level of SRC, or SRC/files/)
         OUT/QKAR/NAME/ab-manifest   the module list (text asset "manifest")
         OUT/QKAR/NAME/NAME          the platform manifest bundle ("AssetBundleManifest")
         OUT/QKAR/NAME.json          the hash list of every bundle
         OUT/QKAR/Data/CODE.k        the tracking data package of each SRC/Data/CODE/ (see package)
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
       then one line per request. Stops on Ctrl-C (SIGINT) or SIGTERM. A client has 5 s to
       send a request head and 5 s for each part of an answer it takes before it is dropped.
       It also stands in for the version service: /vs.php and /Services/version/vs.php answer
       the whole text of DIR/Services/version.txt ("false", nothing newer, without that file),
       /qkServices/jsp/app.jsp is a small download page, and / stands in for the maker's page
       (the about screen opens it).

demo   Writes a demo source tree SRC for every module category (then: pack SRC OUT), from
       Debian data: iso-codes (country names in English and Chinese), tzdata (city
       coordinates), fonts-wqy-microhei (the font) and espeak-ng (narration); see
       tools/globe-content/demo-setup.sh. SRC is cleared first when an earlier demo wrote it.
         --limit N         at most N items per configuration set (countries too)
         --voice-items N   narration clips per voice bundle (4 unless given)
         --no-voices       no clips (no espeak-ng needed)
       The countries module ("state") gets its facts from CLDR, kgeography-data, tzdata and
       gmt-dcw; state-data/about.txt names each source with its licence and version.

flags  Copies kgeography-data's flag picture of every country that has one to DIR/KEY.png
       (the app's built-in "flag/KEY" images; the build writes them into resources/flag).
       It also writes one downloadable globe edition, SRC/Data/M7001AR/ (placement data and
       tracking dataset), which pack turns into OUT/QKAR/Data/M7001AR.k.
       The same data always gives the same bytes.

package
       Writes the tracking data package OUT.k of a globe edition from DIR/app.json (the
       placement data: {"items": [{"module", "trackerName", "scale", "localposition": {x,y,z},
       "rotation": {x,y,z}, "lookLength"}]}), DIR/app.xml and DIR/app.dat (its tracking
       dataset). Each file becomes a section: a little-endian signed 32-bit length, a key byte,
       the bytes XOR the key. The keys are random unless --seed N fixes them. The app fetches the
       package from {base}/Data/CODE.k; pack makes them from SRC/Data/CODE/.

dataset
       Writes the tracking dataset NAME: OUTDIR/NAME.xml (the targets, naming NAME.dat) and
       OUTDIR/NAME.dat (their feature points). The targets are Earth_Front and Earth_Back unless
       --targets names others; --points gives the points per target (64 unless given). The same
       arguments always give the same bytes. With --check, reads FILE.xml and the feature file it
       names and says whether the pair is well-formed. docs/tracking-data.md has both formats.
)";

// Returns the exit code for a wrong command line, so a handler can end with "return Usage(...)".
// The codes are 2 for bad arguments, 1 for work that was started and failed, and 0 for success;
// scripts can tell a typing mistake from a failed run.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "globe-content: %s\n(see globe-content --help)\n", problem.c_str());
    return 2;
}

// A whole number from 0 to `limit`: "" when `text` is one, else the error naming the option.
std::string ReadNumber(const std::string& option, const std::string& text, unsigned long long limit,
                       unsigned long long& out) {
    // Set by strtoull to the first character it did not use. For "80x" it points at the "x", so
    // the '\0' test below refuses trailing text that a plain conversion would drop.
    char* end = nullptr;
    // Cleared first because strtoull sets errno on overflow but does not reset it on success; an
    // ERANGE left by an earlier call would otherwise refuse a good number.
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // An empty text converts to 0 without an error, so it needs its own test. A leading minus does
    // too: strtoull accepts "-1" and returns it wrapped round to the largest unsigned value.
    if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE || value > limit)
        return option + " needs a number from 0 to " + std::to_string(limit);
    // Written only after every check has passed, so the caller's default survives a refused text.
    out = value;
    return "";
}

// Runs `pack`: the parser writes --platform straight into the packer's options, the two remaining
// arguments become source and output, and ContentPacker does the work and keeps the totals printed
// at the end.
int Pack(const std::vector<std::string>& args) {
    ContentPacker::Options options;
    CommandLine line(CommandLine::Unknown::Error, "pack");
    line.Text("--platform", "NAME: the platform folder (Android unless given)", options.platform,
              "--platform needs a name");
    // This `error` lives only as long as the if statement. The one declared further down for the
    // packer is a separate variable.
    if (std::string error; !line.Parse(args, error)) return Usage(error);
    const std::vector<std::string>& positional = line.rest();
    if (positional.size() != 2) return Usage("pack needs SRC and OUT");
    options.source = positional[0];
    options.output = positional[1];
    // Flushed line by line because stdout is fully buffered when it goes to a pipe or a file, and
    // progress would otherwise show up only in large blocks or at the end. The parameter `line`
    // hides the CommandLine of the same name.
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
    // The cast makes the byte total match %llu whatever integer type totalBytes() returns. A
    // mismatch between a printf format and its argument is undefined behaviour.
    std::printf("packed %zu bundles, %zu files and %zu tracking data packages, %llu bytes, into %s/QKAR\n",
                packer.bundles().size(), packer.files().size(), packer.packages().size(),
                static_cast<unsigned long long>(packer.totalBytes()), options.output.c_str());
    return 0;
}

// Runs `serve`: starts the server, then parks the main thread until a stop signal arrives. The
// order is fixed: block the signals, start the server, print the address, wait, stop.
int Serve(const std::vector<std::string>& args) {
    unsigned long long port = 8642;
    CommandLine line(CommandLine::Unknown::Error, "serve");
    // ReadNumber's result is handed back as the option's own: an empty string accepts the value,
    // any other text is the error. The limit 65535 is the highest TCP port, so the cast to int in
    // the Start call loses nothing.
    line.Option(
        "--port", 1, "N: the port (8642 unless given; 0 picks a free one)",
        [&port](const std::vector<std::string>& v) { return ReadNumber("--port", v[0], 65535, port); },
        "--port needs a number");
    if (std::string error; !line.Parse(args, error)) return Usage(error);
    const std::vector<std::string>& positional = line.rest();
    if (positional.size() != 1) return Usage("serve needs DIR");

    // Blocked before the server's threads exist, so only sigwait below ever sees the signals.
    sigset_t stopSignals;
    // The set has to be emptied before signals are added, since a sigset_t on the stack starts
    // with undefined content.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit the mask of the thread that creates them, so this one call covers the
    // server's threads too. A signal that arrives before sigwait is reached stays pending and is
    // picked up there instead of killing the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ContentServer server;
    if (!server.Start(positional[0], static_cast<int>(port))) {
        std::fprintf(stderr, "globe-content: serve failed: %s\n", server.error().c_str());
        return 1;
    }
    // Printed only after Start has succeeded, and flushed at once, so a script reading this
    // through a pipe can wait for the line and take the address from it. With --port 0 the number
    // typed is not the port served, which is why the address comes from the server.
    std::printf("serving %s at %s\n", positional[0].c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);
    int signal = 0;
    // Sleeps until one of the two signals is pending, takes it off the queue and stores its
    // number. No signal handler runs, so the code after it may use printf and other calls that a
    // handler must not make.
    sigwait(&stopSignals, &signal);
    std::printf("stopping (%s)\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    std::fflush(stdout);
    server.Stop();
    return 0;
}

// Runs `demo`: fills the generator's options from the command line, generates the source tree,
// then reports the generator's counts. The tree is input for `pack`, not something to serve
// directly.
int Demo(const std::vector<std::string>& args) {
    DemoGenerator::Options options;
    CommandLine line(CommandLine::Unknown::Error, "demo");
    // Registers one whole-number option that ends up in an int field of the options. The inner
    // lambda copies `name`, which is gone once this call returns, but refers to `target`, which
    // belongs to `options` and outlives the parse.
    auto count = [&line](const std::string& name, const std::string& help, int& target) {
        line.Option(
            name, 1, help,
            [name, &target](const std::vector<std::string>& v) {
                unsigned long long value = 0;
                // ReadNumber's message would quote the upper limit of 1000000, so it is replaced
                // by a shorter one. The limit also keeps the cast to int below from overflowing.
                if (!ReadNumber(name, v[0], 1000000, value).empty())
                    return name + " needs a number from 0 up";
                target = static_cast<int>(value);
                return std::string();
            },
            name + " needs a number");
    };
    count("--limit", "N: at most N items per configuration set", options.itemLimit);
    count("--voice-items", "N: narration clips per voice bundle", options.voiceItems);
    // A flag can only turn something on, while the option field has the opposite sense, so the
    // flag gets its own variable and is turned round after the parse.
    bool noVoices = false;
    line.Flag("--no-voices", "no clips", noVoices);
    if (std::string error; !line.Parse(args, error)) return Usage(error);
    if (noVoices) options.voices = false;
    const std::vector<std::string>& positional = line.rest();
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
    // A reference into the generator, so it is valid only while `generator` exists.
    const StateDemo::Counts& state = generator.stateCounts();
    std::printf(
        "countries module: %d countries with a flag, %d with facts, %d with cities, %d narrated; "
        "%d without a flag left out\n",
        state.countries, state.withFacts, state.withCities, state.narrated, state.withoutFlag);
    return 0;
}

// Runs `flags`. It takes no options, so it skips CommandLine and only checks that there is exactly
// one argument; anything starting with a dash would be taken as the folder name.
int Flags(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage("flags needs DIR");
    // Flags need no outlines.
    CountryFacts::Sources sources;
    sources.dcw.clear();
    std::vector<CountryFacts::Country> facts;
    std::string error;
    int written = 0;
    // The order matters: Read fills `facts`, which WriteFlags then turns into pictures. When Read
    // fails, || skips the second call, and either failure leaves its message in the same `error`.
    if (!CountryFacts::Read(sources, facts, error) ||
        !StateDemo::WriteFlags(facts, args[0], written, error)) {
        std::fprintf(stderr, "globe-content: flags failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("%d flags in %s\n", written, args[0].c_str());
    return 0;
}

// Runs `package`: picks where the section keys come from, then lets TrackingPackage read the
// folder and write the one output file.
int Package(const std::vector<std::string>& args) {
    // Kept apart from the number because 0 is a valid seed: `--seed 0` must give fixed keys, while
    // no --seed at all must give random ones.
    bool seeded = false;
    unsigned long long seed = 0;
    CommandLine line(CommandLine::Unknown::Error, "package");
    line.Option(
        "--seed", 1, "N: fixes the section keys",
        [&](const std::vector<std::string>& v) {
            seeded = true;
            // With the largest 64-bit value as the limit, the range check rests on strtoull's
            // ERANGE: 18446744073709551615 is accepted and 18446744073709551616 is refused.
            return ReadNumber("--seed", v[0], UINT64_MAX, seed);
        },
        "--seed needs a number");
    if (std::string error; !line.Parse(args, error)) return Usage(error);
    const std::vector<std::string>& positional = line.rest();
    if (positional.size() != 2) return Usage("package needs DIR and OUT.k");
    std::string error;
    auto keys = seeded ? TrackingPackage::SeededKeys(seed) : TrackingPackage::RandomKeys();
    if (!TrackingPackage::Package(positional[0], positional[1], keys, error)) {
        std::fprintf(stderr, "globe-content: package failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s\n", positional[1].c_str());
    return 0;
}

// Splits at every comma and keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty name, so the result is never an empty list.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // Without another comma, `comma` is npos and the length is a huge number, which substr
        // cuts down to the end of the text. For "ab,c" the first round takes 2 characters from 0,
        // and the second takes the rest from 3.
        out.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// Runs `dataset` in one of two modes. The same options are accepted in both, but --check returns
// before --targets and --points are used, and the modes expect different positional arguments: one
// file to read, or a name and a folder to write.
int Dataset(const std::vector<std::string>& args) {
    // The default pair. --targets replaces the whole list instead of adding to it.
    std::vector<std::string> names = {"Earth_Front", "Earth_Back"};
    unsigned long long points = DatasetWriter::kDefaultPoints;
    bool check = false;
    CommandLine line(CommandLine::Unknown::Error, "dataset");
    line.Option(
        "--targets", 1, "a,b,c: the target names",
        [&names](const std::vector<std::string>& v) {
            // Any text is accepted here, so this handler has no error to report and returns the
            // empty string that means success.
            names = SplitNames(v[0]);
            return std::string();
        },
        "--targets needs a list of names");
    line.Option(
        "--points", 1, "N: feature points per target",
        [&points](const std::vector<std::string>& v) {
            return ReadNumber("--points", v[0], TrackingDataset::kMaxPoints, points);
        },
        "--points needs a number");
    line.Flag("--check", "checks FILE.xml instead", check);
    // Declared before the parse, unlike in the other commands, since the checking and the writing
    // branch both use it after the parse.
    std::string error;
    if (!line.Parse(args, error)) return Usage(error);
    const std::vector<std::string>& positional = line.rest();
    // Tested before the positional arguments are counted, because the number expected depends on
    // the mode.
    if (check) {
        if (positional.size() != 1) return Usage("dataset --check needs FILE.xml");
        TrackingDataset dataset;
        if (!DatasetReader::Read(positional[0], dataset, error)) {
            std::fprintf(stderr, "globe-content: dataset check failed: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s: well-formed, %zu targets, features in %s\n", positional[0].c_str(),
                    dataset.targets.size(), dataset.dataFile.c_str());
        return 0;
    }
    if (positional.size() != 2) return Usage("dataset needs NAME and OUTDIR");
    // One target is made per name, all with the same number of points. The dataset's name goes in
    // as well, so a target depends on the arguments alone.
    std::vector<TrackingTarget> targets;
    for (const std::string& name : names)
        targets.push_back(DatasetWriter::MakeTarget(name, static_cast<int>(points), positional[0]));
    // The folder comes first here and the name second, the reverse of their order on the command
    // line.
    if (!DatasetWriter::Write(positional[1], positional[0], targets, error)) {
        std::fprintf(stderr, "globe-content: dataset failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s/%s.xml and %s.dat, %zu targets\n", positional[1].c_str(), positional[0].c_str(),
                positional[0].c_str(), targets.size());
    return 0;
}

}  // namespace

// Takes the first argument as the command and hands the rest to its handler, whose return value
// becomes the exit code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command given");
    // Help is recognised only as the first word. It was asked for, so it goes to stdout with code
    // 0, while the short hint after a mistake goes to stderr.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string command = args[0];
    // Removed so that each handler sees only its own arguments and position 0 is the first thing
    // after the command. `command` is a copy, so it outlives the erase.
    args.erase(args.begin());
    if (command == "pack") return Pack(args);
    if (command == "serve") return Serve(args);
    if (command == "demo") return Demo(args);
    if (command == "package") return Package(args);
    if (command == "dataset") return Dataset(args);
    if (command == "flags") return Flags(args);
    return Usage("unknown command " + command);
}
