#include "tools/globe-content/vision/VisionCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/CommandLine.h"
#include "tools/globe-content/vision/GlobePicture.h"

namespace fs = std::filesystem;

namespace VisionCommands {

const char* const kUsage = R"(
globe-picture OUT.png [--width 4096]
       Draws the printed globe's picture: a political map, equirectangular (width x width/2),
       from gmt-dcw's country outlines with iso-codes' names in Chinese and English and the font
       of fonts-wqy-microhei. --width is an even number from 256 to 16384. Writes OUT.png and,
       beside it, OUT.sources.txt naming the data and their licences.
)";

namespace {

int Usage(const std::string& problem) {
    std::fprintf(stderr, "globe-content: %s\n(see globe-content --help)\n", problem.c_str());
    return 2;
}

int Failed(const std::string& command, const std::string& error) {
    std::fprintf(stderr, "globe-content: %s failed: %s\n", command.c_str(), error.c_str());
    return 1;
}

bool IsPngPath(const std::string& path) {
    return fs::path(path).extension() == ".png" && !fs::path(path).stem().empty();
}

bool WritePng(const std::string& path, const cv::Mat& image, std::string& error) {
    std::vector<uchar> bytes;
    if (!cv::imencode(".png", image, bytes)) {
        error = path + ": cannot encode the picture";
        return false;
    }
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           Durability::Sync, error);
}

}  // namespace

int GlobePicture(const std::vector<std::string>& args) {
    ::GlobePicture::Options options;
    CommandLine line(CommandLine::Unknown::Error, "globe-picture");
    line.Option(
        "--width", 1, "N: the picture's width in pixels (4096 unless given)",
        [&options](const std::vector<std::string>& v) {
            char* end = nullptr;
            errno = 0;
            long long width = std::strtoll(v[0].c_str(), &end, 10);
            std::string error;
            if (v[0].empty() || *end != '\0' || errno == ERANGE || !::GlobePicture::CheckWidth(width, error))
                return "--width needs an even number from " + std::to_string(::GlobePicture::kMinWidth) +
                       " to " + std::to_string(::GlobePicture::kMaxWidth);
            options.width = static_cast<int>(width);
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
    std::string sources =
        (fs::path(out).parent_path() / (fs::path(out).stem().string() + ".sources.txt")).string();
    if (!WritePng(out, map, error) ||
        !WriteFileAtomic(sources, ::GlobePicture::SourcesText(options), Durability::Sync, error))
        return Failed("globe-picture", error);
    std::printf("wrote %s (%d x %d) and %s\n", out.c_str(), map.cols, map.rows, sources.c_str());
    return 0;
}

}  // namespace VisionCommands
