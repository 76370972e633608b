/*
 * Two command-line tools around the globe recogniser: one runs it over a camera, video or folder
 * and prints what it finds in each frame, the other writes synthetic frames with their poses. Both
 * check their arguments and load their inputs before doing any work. Errors go to stderr through
 * one helper, so stdout holds only results.
 */
#include "tools/globe-content/vision/Recognise.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/CommandLine.h"
#include "platform/tracking/DatasetReader.h"
#include "platform/tracking/camera/FolderFrameReader.h"
#include "platform/tracking/camera/VideoFrameReader.h"
#include "platform/tracking/vision/SyntheticCamera.h"
#include "platform/tracking/vision/VisionRecogniser.h"

namespace {

// Returns the exit code, so a caller can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "globe-content: %s\n", message.c_str());
    return 1;
}

// A dataset by the path of its XML, or a built-in one by name.
bool ReadDataset(const std::string& name, TrackingDataset& dataset, std::string& error) {
    // An existing path wins over a built-in name, so a file or folder in the working directory
    // with that name hides the built-in dataset. The GLOBE_RESOURCES variable overrides the folder
    // fixed at build time.
    std::string path = name;
    if (!std::filesystem::exists(path)) {
        const char* resources = std::getenv("GLOBE_RESOURCES");
        path = std::string(resources ? resources : GLOBE_SOURCE_RESOURCES) + "/TrackingData/" + name + ".xml";
    }
    return DatasetReader::Read(path, dataset, error);
}

// A camera by name, read directly: a device, a folder of pictures (once, in name order) or a video.
std::unique_ptr<FrameReader> OpenReader(const std::string& name, std::string& error) {
    // The overloads taking an error code report failure as false instead of throwing.
    std::error_code ec;
    // A name of digits alone is a device, even where a folder is called that: "2024" opens a
    // device, "./2024" the folder. An empty name would count as digits too, but the command
    // refuses it beforehand.
    bool digits = name.find_first_not_of("0123456789") == std::string::npos;
    std::unique_ptr<FrameReader> reader;
    if (digits || name.rfind("/dev/", 0) == 0) {
        reader = VideoFrameReader::OpenDevice(name);
    } else if (std::filesystem::is_directory(name, ec)) {
        auto folder = std::make_unique<FolderFrameReader>(name, FolderFrameReader::kDefaultFps, false);
        // A folder without pictures leaves the reader null and so ends in the error below.
        if (!folder->files().empty()) reader = std::move(folder);
    } else if (std::filesystem::is_regular_file(name, ec)) {
        reader = VideoFrameReader::OpenFile(name);
    }
    if (!reader) error = "cannot open the camera " + name;
    return reader;
}

}  // namespace

int RecogniseCommand(const std::vector<std::string>& args) {
    std::string camera, intrinsics, picture;
    bool json = false, noTracking = false;
    // A negative limit means no limit; the option itself accepts only numbers above 0.
    long limit = -1;
    CommandLine line(CommandLine::Unknown::Error, "recognise");
    line.Text("--camera", "FILE|DEVICE: a video, a folder of pictures or a webcam", camera);
    line.Text("--intrinsics", "fx,fy,cx,cy: the camera's focal lengths and centre in pixels", intrinsics);
    line.Text("--picture", "MAP.png: match against this printed picture instead of the dataset's points",
              picture);
    line.Flag("--json", "one JSON object per frame, then the summary", json);
    line.Flag("--no-tracking", "a full detection on every frame", noTracking);
    // The handler returns an empty string to accept the value. Testing *end rejects trailing text:
    // "12x" stops at the x.
    line.Option("--frames", 1, "N: stop after N frames", [&limit](const std::vector<std::string>& v) {
        char* end = nullptr;
        limit = std::strtol(v[0].c_str(), &end, 10);
        return end && *end == 0 && limit > 0 ? std::string() : "--frames needs a positive number";
    });
    std::string error;
    if (!line.Parse(args, error)) return Fail(error);
    if (line.rest().size() != 1) return Fail("recognise needs DATASET (an XML file or a built-in name)");
    if (camera.empty() || camera == "none") return Fail("recognise needs --camera FILE|DEVICE");
    TrackingDataset dataset;
    if (!ReadDataset(line.rest()[0], dataset, error)) return Fail(error);

    VisionRecogniser::Options options;
    options.tracking = !noTracking;
    if (!intrinsics.empty()) {
        CameraIntrinsics k;
        if (!VisionRecogniser::ParseIntrinsics(intrinsics, 0, 0, k))
            return Fail("--intrinsics needs four positive numbers fx,fy,cx,cy, got '" + intrinsics + "'");
        options.intrinsics = k;
    }
    VisionRecogniser recogniser(options);
    GlobeModel model;
    // The model comes either from the picture or from the dataset's stored points. The dataset is
    // needed in both cases, since its first target's size gives the picture its scale: 142.5 mm
    // across makes a radius of 71.25.
    if (!picture.empty()) {
        cv::Mat map = cv::imread(picture, cv::IMREAD_COLOR);
        if (map.empty()) return Fail("cannot read the picture " + picture);
        if (map.cols != 2 * map.rows) return Fail(picture + " is not an equirectangular picture (2:1)");
        model = GlobeModel::FromPicture(map, dataset.targets.front().size[0] / 2.0);
    } else {
        model = GlobeModel::FromDataset(dataset);
    }
    if (model.empty()) return Fail(line.rest()[0] + " has no descriptors to recognise the globe by");
    recogniser.SetModel(model);

    std::unique_ptr<FrameReader> reader = OpenReader(camera, error);
    if (!reader) return Fail(error);
    long frames = 0, found = 0;
    double seconds = 0;
    CameraFrame frame;
    // Frames as fast as they come: a file or folder is read once, not at its playing rate.
    while ((limit < 0 || frames < limit) && reader->Read(frame)) {
        // A frame without a size is passed over and not counted, so it uses up neither the limit
        // nor a frame number.
        if (frame.width <= 0 || frame.height <= 0) continue;
        // This wraps the frame's own buffer without copying it; the conversion below writes to a
        // separate image.
        cv::Mat rgba(frame.height, frame.width, CV_8UC4, frame.rgba.data());
        // The clock starts after the read, so the average covers colour conversion and recognition
        // but not decoding or waiting for the camera.
        auto start = std::chrono::steady_clock::now();
        cv::Mat bgra;
        cv::cvtColor(rgba, bgra, cv::COLOR_RGBA2BGRA);
        VisionRecogniser::Result r = recogniser.Process(bgra);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // This range decides what counts as found in the summary and whether a pose is printed.
        bool isFound = r.state >= 2 && r.state <= 4;
        found += isFound;
        if (json) {
            std::printf("{\"frame\":%ld,\"targets\":{", frames);
            // Each target gets an entry in every frame: the one named in the result shows its
            // state, the others -1.
            for (size_t i = 0; i < model.targets.size(); ++i)
                std::printf("%s\"%s\":%d", i ? "," : "", model.targets[i].name.c_str(),
                            model.targets[i].name == r.target ? r.state : -1);
            std::printf("}%s%s}\n", isFound ? ",\"pose\":" : "", isFound ? PoseJson(r.pose).c_str() : "");
        } else {
            std::printf("frame %ld:", frames);
            for (const GlobeModel::Target& t : model.targets)
                std::printf(" %s %d", t.name.c_str(), t.name == r.target ? r.state : -1);
            if (isFound) {
                cv::Vec4d q = QuaternionOf(r.pose.rotation);
                std::printf("  q %.5f %.5f %.5f %.5f  t %.2f %.2f %.2f mm", q[0], q[1], q[2], q[3],
                            r.pose.translation[0], r.pose.translation[1], r.pose.translation[2]);
            }
            std::printf("\n");
        }
        // Counted after printing, so frame numbers start at 0 and the final value is the total.
        ++frames;
    }
    // Guards the division when no frame came. Half a second over 20 frames gives 25 ms.
    double mean = frames ? seconds / static_cast<double>(frames) * 1000 : 0;
    if (json)
        std::printf("{\"frames\":%ld,\"found\":%ld,\"meanMs\":%.3f}\n", frames, found, mean);
    else
        std::printf("%ld frames, found in %ld, %.2f ms per frame on average\n", frames, found, mean);
    // Success means that frames were processed, not that the globe was seen: a run that finds it
    // nowhere still returns 0. With no frame the summary is printed first, then the error.
    return frames > 0 ? 0 : Fail("the camera " + camera + " gave no frame");
}

// Renders the map on a globe in front of the default backgrounds, or the backgrounds alone, and
// writes the frames to a folder.
int SyntheticCameraCommand(const std::vector<std::string>& args) {
    SyntheticCamera::Options options;
    long count = 100;
    bool noGlobe = false;
    std::string size;
    CommandLine line(CommandLine::Unknown::Error, "synthetic-camera");
    line.Option("--frames", 1, "N: how many frames (100)", [&count](const std::vector<std::string>& v) {
        char* end = nullptr;
        count = std::strtol(v[0].c_str(), &end, 10);
        return end && *end == 0 && count > 0 && count <= 100000 ? std::string()
                                                                : "--frames needs 1 to 100000";
    });
    line.Option("--seed", 1, "N: the random seed (1)", [&options](const std::vector<std::string>& v) {
        char* end = nullptr;
        options.seed = static_cast<unsigned>(std::strtoul(v[0].c_str(), &end, 10));
        return end && *end == 0 ? std::string() : "--seed needs a number";
    });
    line.Text("--size", "WIDTHxHEIGHT (640x480)", size);
    line.Flag("--no-globe", "frames of the background alone", noGlobe);
    std::string error;
    if (!line.Parse(args, error)) return Fail(error);
    if (line.rest().size() != 2) return Fail("synthetic-camera needs MAP.png and OUTDIR");
    // The size is read straight into the options, so without --size their own defaults stand.
    // "640" alone fills one number and is refused.
    if (!size.empty() && std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height) != 2)
        return Fail("--size needs WIDTHxHEIGHT");
    // The range is checked on the final values, given or default.
    if (options.width < 16 || options.height < 16 || options.width > 8192 || options.height > 8192)
        return Fail("--size needs 16 to 8192 pixels each way");
    cv::Mat map = cv::imread(line.rest()[0], cv::IMREAD_COLOR);
    if (map.empty()) return Fail("cannot read the picture " + line.rest()[0]);
    if (map.cols != 2 * map.rows) return Fail(line.rest()[0] + " is not an equirectangular picture (2:1)");
    // The radius in millimetres of a 142.5 mm globe, matching the default of
    // PictureDataset::Options.
    SphereView view(map, 71.25);
    // The camera is handed a pointer to the view, which is declared first and so outlives it. The
    // map is loaded and checked even with --no-globe.
    SyntheticCamera camera(noGlobe ? nullptr : &view, options, SyntheticCamera::DefaultBackgrounds());
    // The cast to int cannot overflow, as the option caps the count at 100000.
    if (!camera.WriteFolder(line.rest()[1], static_cast<int>(count), error)) return Fail(error);
    std::printf("wrote %ld frames and poses.json into %s\n", count, line.rest()[1].c_str());
    return 0;
}
