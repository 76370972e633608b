// The camera sources: a folder of real PNG files (order, rate, looping, the end), the newest-frame
// hand-over between the reading thread and the main thread, and the choice of source by name.
#include "platform/tracking/camera/CameraSource.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <thread>

#include "platform/tracking/camera/CameraFeed.h"
#include "platform/tracking/camera/FolderFrameReader.h"
#include "platform/tracking/camera/VideoFrameReader.h"

namespace fs = std::filesystem;

namespace {

// A folder of PNG files, each one colour (written as BGR, the way OpenCV stores pictures).
class PictureFolder {
public:
    // The process id keeps test runs going on at the same time apart, and the counter keeps
    // several folders within one run apart.
    PictureFolder() {
        path = fs::temp_directory_path() /
               ("globe-camera-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        fs::create_directories(path);
    }
    // The error_code overload reports a failed removal instead of throwing, since an exception
    // leaving a destructor would end the whole test program.
    ~PictureFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void Write(const std::string& name, int width, int height, int r, int g, int b) {
        // cv::Mat takes rows before columns, hence height first, and the scalar is in B, G, R
        // order.
        cv::Mat picture(height, width, CV_8UC3, cv::Scalar(b, g, r));
        // A failed ASSERT returns only from this helper; the calling test runs on, already marked
        // as failed.
        ASSERT_TRUE(cv::imwrite((path / name).string(), picture));
    }
    fs::path path;

private:
    static inline int s_count = 0;
};

// The red byte of the top left pixel, which is enough because each test picture is a single
// colour.
int Red(const CameraFrame& f) {
    return f.rgba[0];
}

// Polls every 2 ms. The condition is tested before the deadline, so one that already holds
// succeeds at once, and it is called again on every round, so it may have side effects such as
// taking a frame.
bool WaitFor(const std::function<bool()>& condition, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Numbered frames as fast as they can be made.
class CountingReader : public FrameReader {
public:
    bool Read(CameraFrame& frame) override {
        // The pause bounds the rate: fifty frames take at least 10 ms.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        frame.width = 1;
        frame.height = 1;
        frame.rgba.assign(4, 0);
        // The frame's time carries its number, starting at 1, so a test can tell which frame it
        // was handed.
        frame.time = static_cast<double>(++count);
        return true;
    }
    // Zero makes the worker loop go straight to the next read without waiting on its schedule.
    double interval() const override { return 0; }
    // Atomic because the worker thread raises it while the test thread reads it.
    std::atomic<long> count{0};
};

}  // namespace

TEST(FolderFrameReaderTest, ReadsPicturesInNameOrderAtItsRateAndLoops) {
    PictureFolder folder;
    // Written out of name order, so that creation order cannot pass for sorting; each picture has
    // its own red value and size.
    folder.Write("b.png", 8, 6, 20, 0, 0);
    folder.Write("a.png", 4, 3, 10, 0, 0);
    folder.Write("c.png", 16, 12, 30, 0, 0);
    std::ofstream(folder.path / "notes.txt") << "not a picture by its name: left out";
    FolderFrameReader reader(folder.path.string(), 5);
    ASSERT_EQ(reader.files().size(), 3u);
    EXPECT_DOUBLE_EQ(reader.interval(), 0.2);
    CameraFrame f;
    // Five reads of three pictures: the fourth starts the folder again at a.png.
    const int reds[] = {10, 20, 30, 10, 20};
    const int widths[] = {4, 8, 16, 4, 8};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(reader.Read(f)) << i;
        EXPECT_EQ(Red(f), reds[i]) << i;
        EXPECT_EQ(f.width, widths[i]);
        EXPECT_EQ(f.height, widths[i] * 3 / 4);
        EXPECT_EQ(f.rgba.size(), static_cast<size_t>(f.width * f.height * 4));
        EXPECT_EQ(f.rgba[3], 255) << "opaque";
        // The fourth read shows the first picture again but is stamped 0.6, not 0.
        EXPECT_NEAR(f.time, i * 0.2, 1e-9) << "times run on across the loop";
    }
}

TEST(FolderFrameReaderTest, ANonLoopingFolderEndsAfterItsLastPicture) {
    PictureFolder folder;
    folder.Write("1.png", 4, 4, 1, 2, 3);
    folder.Write("2.png", 4, 4, 4, 5, 6);
    FolderFrameReader reader(folder.path.string(), 10, false);
    CameraFrame f;
    EXPECT_TRUE(reader.Read(f));
    EXPECT_TRUE(reader.Read(f));
    EXPECT_EQ(f.rgba[0], 4);
    EXPECT_EQ(f.rgba[1], 5);
    EXPECT_EQ(f.rgba[2], 6);
    EXPECT_FALSE(reader.Read(f));
    // Asking again after the end gives the same answer; the reader does not start over.
    EXPECT_FALSE(reader.Read(f));
}

TEST(FolderFrameReaderTest, APictureThatDoesNotDecodeIsSkipped) {
    PictureFolder folder;
    folder.Write("1.png", 4, 4, 7, 0, 0);
    // The .png name gets this file into the reader's list, so it is the decoding that fails, not
    // the filter by extension.
    std::ofstream(folder.path / "2.png") << "not a picture";
    FolderFrameReader reader(folder.path.string(), 10, false);
    CameraFrame f;
    EXPECT_TRUE(reader.Read(f));
    EXPECT_EQ(Red(f), 7);
    // This one call tries 2.png, fails to decode it, then finds no file left and reports the end.
    EXPECT_FALSE(reader.Read(f));
}

TEST(LatestFrameTest, HandsOverOnlyTheNewestFrame) {
    LatestFrame slot;
    CameraFrame f;
    EXPECT_FALSE(slot.Take(f));
    // Three puts with no take between them: the second and the third each replace an untaken
    // frame, which makes the two drops expected below.
    for (int i = 1; i <= 3; ++i) {
        CameraFrame put;
        put.time = i;
        slot.Put(std::move(put));
    }
    ASSERT_TRUE(slot.Take(f));
    EXPECT_EQ(f.time, 3);
    EXPECT_FALSE(slot.Take(f)) << "taken once";
    EXPECT_EQ(slot.dropped(), 2);
}

TEST(ThreadedCameraSourceTest, TheMainThreadGetsTheLatestFrameWhateverItsPace) {
    auto reader = std::make_unique<CountingReader>();
    // The source takes over ownership of the reader, so this pointer is valid only while the
    // source lives.
    CountingReader* counter = reader.get();
    ThreadedCameraSource source("counting", std::move(reader));
    ASSERT_TRUE(WaitFor([&] { return counter->count > 50; }, 5));
    // A slow main thread: many frames arrived since it last looked; it sees one, the newest.
    CameraFrame f;
    ASSERT_TRUE(source.TakeLatest(f));
    long seen = static_cast<long>(f.time);
    EXPECT_GT(seen, 50);
    // By the time frame n is in the slot, n - 1 earlier ones were replaced untaken; later puts can
    // only raise that number. The bound leaves one to spare.
    EXPECT_GE(source.dropped(), seen - 2);
    ASSERT_TRUE(WaitFor([&] { return counter->count > seen + 10; }, 5));
    ASSERT_TRUE(source.TakeLatest(f));
    EXPECT_GT(static_cast<long>(f.time), seen + 10);
    EXPECT_FALSE(source.ended());
}

TEST(ThreadedCameraSourceTest, AFolderSourceKeepsItsRateAndReportsItsEnd) {
    PictureFolder folder;
    // Red runs 0, 10, ... 70, so the values seen give both the order and the last picture.
    for (int i = 0; i < 8; ++i) folder.Write("p" + std::to_string(i) + ".png", 4, 4, i * 10, 0, 0);
    // Taken before the source is built, because its constructor already starts the worker.
    auto start = std::chrono::steady_clock::now();
    ThreadedCameraSource source(folder.path.string(),
                                std::make_unique<FolderFrameReader>(folder.path.string(), 20, false));
    std::vector<int> seen;
    CameraFrame f;
    ASSERT_TRUE(WaitFor(
        [&] {
            // Takes before it asks for the end, so a frame may still arrive between the two calls.
            if (source.TakeLatest(f)) seen.push_back(Red(f));
            return source.ended();
        },
        10));
    // The worker sets the ended flag after its last put, so once the flag is seen, one more take
    // collects whatever the polling missed.
    if (source.TakeLatest(f)) seen.push_back(Red(f));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Eight pictures at 20 a second: the last arrives 0.35 s in, and the end 0.05 s later.
    EXPECT_GT(took, 0.3);
    // The upper limit is generous so that a busy machine does not fail the test.
    EXPECT_LT(took, 3.0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 70) << "the last picture is the last frame";
    EXPECT_GE(seen.size(), 5u) << "polled every 2 ms, few frames of 50 ms are missed";
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "in order";
    EXPECT_FALSE(source.TakeLatest(f)) << "nothing after the end";
}

TEST(CameraFeedTest, SpecsNameTheirSources) {
    std::string error;
    auto none = CameraFeed::OpenSource("none", error);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->description(), "none");
    CameraFrame f;
    // The none source neither delivers nor ends, so a caller that polls it simply keeps getting
    // false.
    EXPECT_FALSE(none->TakeLatest(f));
    EXPECT_FALSE(none->ended());

    PictureFolder folder;
    folder.Write("a.png", 4, 4, 1, 1, 1);
    auto pictures = CameraFeed::OpenSource(folder.path.string(), error);
    ASSERT_TRUE(pictures) << error;
    // The first picture is read on the worker thread, so it may not be there yet when the source
    // is returned.
    EXPECT_TRUE(WaitFor([&] { return pictures->TakeLatest(f); }, 5));

    PictureFolder empty;
    // A spec that cannot be opened gives a result that tests false, with the reason in `error`.
    EXPECT_FALSE(CameraFeed::OpenSource(empty.path.string(), error));
    EXPECT_NE(error.find("no pictures"), std::string::npos) << error;
    EXPECT_FALSE(CameraFeed::OpenSource("/no/such/video.mp4", error));
    EXPECT_NE(error.find("/no/such/video.mp4"), std::string::npos) << error;
    // An existing file that is no video, unlike the missing path above: here the opening itself
    // has to fail.
    auto notVideo = folder.path / "a.png.txt";
    std::ofstream(notVideo) << "plain text";
    EXPECT_FALSE(CameraFeed::OpenSource(notVideo.string(), error));
}

TEST(CameraFeedTest, ASourceThatDoesNotOpenLeavesNoneInUse) {
    std::string error;
    EXPECT_FALSE(CameraFeed::Use("/no/such/folder/", error));
    EXPECT_EQ(CameraFeed::Current().description(), "none");
    // Read after the failed Use, so that only the next call can account for the rise.
    long before = CameraFeed::generation();
    // Putting none in place of none still counts as a change of source: the generation rises
    // although the description stays the same.
    CameraFeed::Use(nullptr);
    EXPECT_EQ(CameraFeed::Current().description(), "none");
    EXPECT_GT(CameraFeed::generation(), before);
}

TEST(VideoFrameReaderTest, AVideoFileIsReadAtItsRateAndEndsAtItsEnd) {
    PictureFolder folder;
    std::string path = (folder.path / "clip.avi").string();
    {
        // The inner scope destroys the writer, which finishes the file, before anything opens it
        // for reading.
        cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25, cv::Size(64, 48));
        // Skipping returns from the whole test, as not every OpenCV build can encode this format.
        if (!writer.isOpened()) GTEST_SKIP() << "this OpenCV writes no MJPG video";
        // Scalars are in BGR order, so the third value gives reds of 0, 60, 120 and 180.
        for (int i = 0; i < 4; ++i) writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar(0, 0, 60 * i)));
    }
    auto reader = VideoFrameReader::OpenFile(path);
    ASSERT_TRUE(reader);
    // 25 frames a second is 1 / 25 = 0.04 s between frames.
    EXPECT_NEAR(reader->interval(), 0.04, 1e-6);
    CameraFrame f;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(reader->Read(f)) << i;
        EXPECT_EQ(f.width, 64);
        EXPECT_EQ(f.height, 48);
        EXPECT_NEAR(Red(f), 60 * i, 8) << "JPEG keeps the colour near";
        EXPECT_NEAR(f.time, i * 0.04, 1e-6);
    }
    EXPECT_FALSE(reader->Read(f));
    // As a run's source it ends, and says so.
    std::string error;
    // Opened anew, so it starts from the first frame although the reader above has reached the
    // end.
    auto source = CameraFeed::OpenSource(path, error);
    ASSERT_TRUE(source) << error;
    EXPECT_TRUE(WaitFor([&] { return source->ended(); }, 5));
}
