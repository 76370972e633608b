/*
 * Runs the globe commands, turning an argument list into files on disk and an exit code. Each
 * command registers its options with a CommandLine whose handlers store values in the command's
 * own locals, then checks the positional arguments, and only then reads or draws a picture and
 * writes the result. Bad arguments leave through Usage and later failures through Failed, so no
 * output is started until the arguments have passed. The commands share no changing state, only
 * the helpers for numbers, PNG paths, map reading and PNG writing.
 */
#include "tools/globe-content/vision/VisionCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/CommandLine.h"
#include "tools/globe-content/DatasetWriter.h"
#include "tools/globe-content/PngWriter.h"
#include "tools/globe-content/vision/GlobePicture.h"
#include "tools/globe-content/vision/Gores.h"
#include "tools/globe-content/vision/PictureDataset.h"

namespace fs = std::filesystem;

namespace VisionCommands {

// The limits and defaults in this text are typed by hand, so a change to the constants or to a
// command's default must be repeated here. The header's extern declaration gives this const
// pointer external linkage.
const char* const kUsage = R"(
globe-picture OUT.png [--width 4096]
       Draws the printed globe's picture: a political map, equirectangular (width x width/2),
       from gmt-dcw's country outlines with iso-codes' names in Chinese and English and the font
       of fonts-wqy-microhei. --width is an even number from 256 to 16384. Writes OUT.png and,
       beside it, OUT.sources.txt naming the data and their licences.

dataset NAME OUTDIR --from-picture MAP.png [--radius-mm 71.25] [--points N]
       Writes the tracking dataset NAME (version 2, ORB descriptors) for a globe printed with the
       equirectangular picture MAP.png (twice as wide as high) and of radius --radius-mm: views
       of the textured sphere over the whole sphere, the keypoints found again in neighbouring
       views, up to N per target (2500 unless given). Targets: Earth_Front, the hemisphere
       facing longitude 0, and Earth_Back. The same picture and options give the same bytes.

gores MAP.png OUT.png [--diameter-mm 142.5]
       Lays the equirectangular picture MAP.png out as 12 gores at 300 dpi, side by side and
       touching at the equator, each 30 degrees of longitude wide (pi*d/12 at the equator) and
       pi*d/2 high, with a cutting line round each: print at 100 %, cut out and glue onto a ball
       of that diameter (20 to 300 mm) to make a globe the app recognises.
)";

namespace {

// Prints and gives back the exit code in one step, so a command can end with "return Usage(...)".
int Usage(const std::string& problem) {
    std::fprintf(stderr, "globe-content: %s\n(see globe-content --help)\n", problem.c_str());
    return 2;
}

int Failed(const std::string& command, const std::string& error) {
    std::fprintf(stderr, "globe-content: %s failed: %s\n", command.c_str(), error.c_str());
    return 1;
}

// A number of the option, "" when it is one, else the error naming the option and `expected`.
std::string ReadDouble(const std::string& option, const std::string& text, const std::string& expected,
                       double& out) {
    // strtod leaves `end` at the first character it did not use: "71.25mm" stops at the "m" and is
    // refused.
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would refuse a
    // good number.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test because `end` then points at the terminator. !(value > 0) also
    // refuses NaN, which value <= 0 would let through, and the upper bound catches infinity.
    if (text.empty() || *end != '\0' || errno == ERANGE || !(value > 0) || value > 1e6)
        return option + " needs " + expected;
    // Reached only by an accepted number, so the caller's default survives a refused one.
    out = value;
    return "";
}

// A whole number from `min` to `max`, written in decimal digits with nothing else.
bool ReadInteger(const std::string& text, long long min, long long max, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // A number too long for long long is clamped by strtoll with ERANGE set, so it is refused even
    // if the clamped value were within the limits.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < min || value > max) return false;
    out = value;
    return true;
}

// The comparison is case-sensitive, so "globe.PNG" is refused. A bare ".png" is refused too, since
// fs::path treats it as a stem without an extension.
bool IsPngPath(const std::string& path) {
    return fs::path(path).extension() == ".png" && !fs::path(path).stem().empty();
}

// `dotsPerInch` 0 leaves the print density unsaid.
bool WritePng(const std::string& path, const cv::Mat& image, double dotsPerInch, std::string& error) {
    // The PNG is built in memory first, so the density can be added and the file written in one
    // atomic step.
    std::vector<uchar> bytes;
    if (!cv::imencode(".png", image, bytes)) {
        error = path + ": cannot encode the picture";
        return false;
    }
    std::string png(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (dotsPerInch > 0) png = PngWriter::WithDotsPerInch(std::move(png), dotsPerInch);
    return WriteFileAtomic(path, png, Durability::Sync, error);
}

// The equirectangular picture at `path`, or an error naming it.
bool ReadMap(const std::string& path, cv::Mat& out, std::string& error) {
    // imread reports a missing or undecodable file by an empty Mat. IMREAD_COLOR gives three
    // channels whatever the file holds.
    out = cv::imread(path, cv::IMREAD_COLOR);
    if (out.empty()) {
        error = path + ": cannot be read as a picture";
        return false;
    }
    // The leading :: names the global namespace, not this namespace's command function of the same
    // name.
    if (!::PictureDataset::CheckPicture(out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace

int GlobePicture(const std::vector<std::string>& args) {
    ::GlobePicture::Options options;
    CommandLine line(CommandLine::Unknown::Error, "globe-picture");
    line.Option(
        "--width", 1, "N: the picture's width in pixels (4096 unless given)",
        [&options](const std::vector<std::string>& v) {
            long long width = 0;
            std::string error;
            // ReadInteger checks only the range, so 4097 passes it and the evenness is left to
            // CheckWidth. One message covers both refusals.
            if (!ReadInteger(v[0], ::GlobePicture::kMinWidth, ::GlobePicture::kMaxWidth, width) ||
                !::GlobePicture::CheckWidth(width, error))
                return "--width needs an even number from " + std::to_string(::GlobePicture::kMinWidth) +
                       " to " + std::to_string(::GlobePicture::kMaxWidth);
            options.width = static_cast<int>(width);
            // An empty string accepts the value. It is spelled std::string() because both returns
            // of the lambda must have the same type.
            return std::string();
        },
        "--width needs a number");
    std::string error;
    if (!line.Parse(args, error)) return Usage(error);
    const std::vector<std::string>& positional = line.rest();
    if (positional.size() != 1) return Usage("globe-picture needs OUT.png");
    const std::string& out = positional[0];
    if (!IsPngPath(out)) return Usage("globe-picture writes a .png file, not " + out);
    cv::Mat map;
    if (!::GlobePicture::Draw(options, map, error)) return Failed("globe-picture", error);
    // The sources file sits beside the picture: "maps/globe.png" gives "maps/globe.sources.txt".
    std::string sources =
        (fs::path(out).parent_path() / (fs::path(out).stem().string() + ".sources.txt")).string();
    // The picture goes first, and the sources are not written if it fails. If only the sources
    // fail, the command returns 1 with the picture already in place.
    if (!WritePng(out, map, 0, error) ||
        !WriteFileAtomic(sources, ::GlobePicture::SourcesText(options), Durability::Sync, error))
        return Failed("globe-picture", error);
    std::printf("wrote %s (%d x %d) and %s\n", out.c_str(), map.cols, map.rows, sources.c_str());
    return 0;
}

bool WantsPicture(const std::vector<std::string>& args) {
    // Looks at the raw arguments before any parsing, in both spellings. rfind from position 0 is a
    // starts-with test; whether a value follows is left to the parser.
    for (const std::string& arg : args)
        if (arg == "--from-picture" || arg.rfind("--from-picture=", 0) == 0) return true;
    return false;
}

// Call this for arguments WantsPicture accepts, since the presence of --from-picture is tested
// there.
int PictureDataset(const std::vector<std::string>& args) {
    ::PictureDataset::Options options;
    std::string map;
    CommandLine line(CommandLine::Unknown::Error, "dataset");
    line.Text("--from-picture", "MAP.png: the picture printed on the globe", map,
              "--from-picture needs MAP.png");
    line.Option(
        "--radius-mm", 1, "R: the globe's radius in millimetres (71.25 unless given)",
        [&options](const std::vector<std::string>& v) {
            return ReadDouble("--radius-mm", v[0], "a radius in millimetres above 0", options.radiusMm);
        },
        "--radius-mm needs a number");
    line.Option(
        "--points", 1, "N: at most N points per target",
        [&options](const std::vector<std::string>& v) {
            long long points = 0;
            if (!ReadInteger(v[0], 1, TrackingDataset::kMaxPoints, points))
                return "--points needs a number from 1 to " + std::to_string(TrackingDataset::kMaxPoints);
            options.maxPoints = static_cast<int>(points);
            return std::string();
        },
        "--points needs a number");
    std::string error;
    if (!line.Parse(args, error)) return Usage(error);
    const std::vector<std::string>& positional = line.rest();
    if (positional.size() != 2) return Usage("dataset needs NAME and OUTDIR");
    // The name becomes NAME.xml and NAME.dat, so it is checked before the costly work starts.
    if (!TrackingDataset::IsTargetName(positional[0]))
        return Usage("dataset name \"" + positional[0] + "\": not usable as a file name");
    cv::Mat picture;
    if (!ReadMap(map, picture, error)) return Failed("dataset", error);
    TrackingDataset dataset;
    if (!::PictureDataset::Make(picture, options, dataset, error)) return Failed("dataset", error);
    // Write takes the directory before the name, the reverse of the command line. Both are
    // strings, so the compiler would not notice a swap.
    if (!DatasetWriter::Write(positional[1], positional[0], dataset, error)) return Failed("dataset", error);
    // Indexing targets 0 and 1 relies on Make having filled both hemispheres.
    std::printf("wrote %s/%s.xml and %s.dat from %s: %zu points on %s, %zu on %s\n", positional[1].c_str(),
                positional[0].c_str(), positional[0].c_str(), map.c_str(), dataset.targets[0].points.size(),
                dataset.targets[0].name.c_str(), dataset.targets[1].points.size(),
                dataset.targets[1].name.c_str());
    return 0;
}

int Gores(const std::vector<std::string>& args) {
    double diameter = 142.5;
    CommandLine line(CommandLine::Unknown::Error, "gores");
    // Shared by both refusals of the handler below, which captures it by reference. The casts keep
    // to_string from printing six decimals.
    const std::string range = "a diameter from " + std::to_string(static_cast<int>(::Gores::kMinDiameterMm)) +
                              " to " + std::to_string(static_cast<int>(::Gores::kMaxDiameterMm)) + " mm";
    line.Option(
        "--diameter-mm", 1, "D: the globe's diameter in millimetres (142.5 unless given)",
        [&](const std::vector<std::string>& v) {
            std::string error = ReadDouble("--diameter-mm", v[0], range, diameter);
            // ReadDouble accepts anything above 0 up to 1e6, so 500 is stored in `diameter` first
            // and refused here.
            if (error.empty() && (diameter < ::Gores::kMinDiameterMm || diameter > ::Gores::kMaxDiameterMm))
                error = "--diameter-mm needs " + range;
            return error;
        },
        "--diameter-mm needs a number");
    std::string error;
    if (!line.Parse(args, error)) return Usage(error);
    const std::vector<std::string>& positional = line.rest();
    if (positional.size() != 2) return Usage("gores needs MAP.png and OUT.png");
    // Only the output must be a .png; the map may be in any format imread can decode.
    if (!IsPngPath(positional[1])) return Usage("gores writes a .png file, not " + positional[1]);
    cv::Mat map;
    if (!ReadMap(positional[0], map, error)) return Failed("gores", error);
    // Draw has no way to report an error, so the map and diameter must be checked before it. At
    // 142.5 mm the twelve gores span pi*142.5, about 448 mm, or roughly 5288 pixels at 300 dpi
    // before any margin.
    cv::Mat sheet = ::Gores::Draw(map, diameter);
    // The density stored in the file is what makes a 100 % print come out at the right size, so it
    // must be the one the sheet was drawn at.
    if (!WritePng(positional[1], sheet, ::Gores::kDotsPerInch, error)) return Failed("gores", error);
    std::printf("wrote %s: %d gores for a %g mm globe, %d x %d pixels at %g dpi\n", positional[1].c_str(),
                ::Gores::kCount, diameter, sheet.cols, sheet.rows, ::Gores::kDotsPerInch);
    return 0;
}

}  // namespace VisionCommands
