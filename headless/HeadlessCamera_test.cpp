// `globe --headless --camera ...` and the runner verb `camera`, through the real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// A code of -1 means the program did not start or did not exit normally, for example when a signal
// ended it. That keeps such a run apart from the 0 and 1 the tests expect.
struct GlobeRun {
    int code = -1;
    std::string output;
};

GlobeRun RunGlobe(const std::string& arguments) {
    GlobeRun run;
    // The single quotes keep a path with spaces in one piece for the shell. Joining stderr to
    // stdout lets the tests search messages from both streams in one string.
    std::string command = "'" + GlobeExecutable() + "' --headless " + arguments + " 2>&1";
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) run.output.append(buffer, n);
        // pclose waits for the program and returns a wait status, not the exit code, so the code
        // has to be unpacked from it.
        int status = pclose(p);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

class HeadlessCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("globe-headless-camera-" + std::to_string(::getpid()));
        fs::create_directories(dir / "pictures");
        // cv::Mat takes rows first, so each picture is 64 wide and 48 high. The first channel is
        // 0, 40 and 80, so the frames differ.
        for (int i = 0; i < 3; ++i)
            cv::imwrite((dir / "pictures" / ("frame" + std::to_string(i) + ".png")).string(),
                        cv::Mat(48, 64, CV_8UC3, cv::Scalar(40 * i, 80, 200)));
    }
    void TearDown() override {
        // With an error code the removal reports failure instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string DataDir() const { return "--data-dir '" + (dir / "data").string() + "'"; }
    fs::path dir;
};

}  // namespace

TEST_F(HeadlessCameraTest, CameraNoneRuns) {
    ASSERT_TRUE(fs::exists(GlobeExecutable())) << GlobeExecutable();
    GlobeRun run = RunGlobe(DataDir() + " --camera none --frames 5");
    EXPECT_EQ(run.code, 0) << run.output;
}

TEST_F(HeadlessCameraTest, TheCameraVerbSwitchesToAFolderAndBackToNone) {
    WriteFile(dir / "camera.txt",
              "instantiate Prefabs/ARCamera\n"
              "camera " +
                  (dir / "pictures").string() +
                  "\n"
                  "wait 0.5\n"
                  "camera none\n"
                  "frames 2\n");
    GlobeRun run = RunGlobe(DataDir() + " --camera none --script '" + (dir / "camera.txt").string() + "'");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("passed"), std::string::npos) << run.output;
}

TEST_F(HeadlessCameraTest, ACameraThatDoesNotOpenFailsTheStepAndAnOptionThatDoesNotOpenRunsWithout) {
    WriteFile(dir / "bad.txt", "camera " + (dir / "missing").string() + "\n");
    // No --camera option is given here, so the failure comes from the script's own step.
    GlobeRun run = RunGlobe(DataDir() + " --script '" + (dir / "bad.txt").string() + "'");
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("no camera, folder or video at"), std::string::npos) << run.output;

    // The same missing folder given as an option is tolerated: the run goes on to its frames and
    // exits with 0.
    GlobeRun option =
        RunGlobe(DataDir() + " --verbose --camera '" + (dir / "missing").string() + "' --frames 3");
    EXPECT_EQ(option.code, 0) << option.output;
    EXPECT_NE(option.output.find("running without a camera"), std::string::npos) << option.output;
}
