// The AR camera's picture drawn behind the 3D content, covering the view with its aspect kept.
#include "platform/tracking/camera/CameraBackground.h"

#include <gtest/gtest.h>

#include "desktop/gl/GlWindowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/tracking/camera/CameraFeed.h"
#include "platform/tracking/camera/FolderFrameReader.h"
#include "testing/TestFiles.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// One picture, handed over once.
class StillSource : public CameraSource {
public:
    explicit StillSource(CameraFrame frame) : m_frame(std::move(frame)) {}
    bool TakeLatest(CameraFrame& out) override {
        if (m_taken) return false;
        m_taken = true;
        out = m_frame;
        return true;
    }
    bool ended() const override { return false; }
    std::string description() const override { return "still"; }

private:
    CameraFrame m_frame;
    bool m_taken = false;
};

// 4:3, top row first: a green band over the top eighth, then red on the left half and blue on the
// right. Covering a 16:9 view cuts an eighth off the top and the bottom, so no green shows.
CameraFrame Picture(int w, int h) {
    CameraFrame f;
    f.width = w;
    f.height = h;
    f.rgba.resize(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &f.rgba[static_cast<size_t>((y * w + x) * 4)];
            bool band = y < h / 8;
            p[0] = !band && x < w / 2 ? 255 : 0;
            p[1] = band ? 255 : 0;
            p[2] = !band && x >= w / 2 ? 255 : 0;
            p[3] = 255;
        }
    return f;
}

}  // namespace

class CameraBackgroundTest : public GlWindowFixture {
protected:
    void TearDown() override {
        CameraFeed::Use(nullptr);
        GlWindowFixture::TearDown();
    }
    CameraBackground* MakeArCamera() {
        auto* go = GameObject::Create("ARCamera");
        go->transform()->set_position({0, 0, -5});
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(1, 1, 0, 1);
        return go->AddComponent<CameraBackground>();
    }
};

TEST(CameraBackgroundCoverTest, CoversTheViewWithThePictureCentred) {
    Rect wide = CameraBackground::CoverRect(640, 480, 1280, 720);
    EXPECT_FLOAT_EQ(wide.x, 0);
    EXPECT_FLOAT_EQ(wide.width, 1);
    EXPECT_FLOAT_EQ(wide.height, 0.75f);
    EXPECT_FLOAT_EQ(wide.y, 0.125f);
    Rect tall = CameraBackground::CoverRect(640, 480, 480, 640);
    EXPECT_FLOAT_EQ(tall.width, 0.5625f);
    EXPECT_FLOAT_EQ(tall.x, (1 - 0.5625f) / 2);
    EXPECT_FLOAT_EQ(tall.height, 1);
    Rect same = CameraBackground::CoverRect(640, 480, 320, 240);
    EXPECT_FLOAT_EQ(same.width, 1);
    EXPECT_FLOAT_EQ(same.height, 1);
}

TEST_F(CameraBackgroundTest, ThePictureIsDrawnBehindA3DObjectWithItsAspectKept) {
    CameraFeed::Use(std::make_unique<StillSource>(Picture(160, 120)));
    MakeArCamera();
    auto* cube = GameObject::Create("cube");
    cube->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad();
    auto white = Material::Create("Unlit/Color");
    white->color = Color::white();
    cube->AddComponent<MeshRenderer>()->set_sharedMaterial(white);
    Draw();
    KeepShot("camera-background");
    Pixel centre = At(drawWidth / 2, drawHeight / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200) << "the object is in front of the picture";
    EXPECT_GT(centre.b, 200);
    Pixel left = At(10, drawHeight / 2 - 40);
    EXPECT_GT(left.r, 200) << left.r << "," << left.g << "," << left.b;
    EXPECT_LT(left.g + left.b, 40);
    Pixel right = At(drawWidth - 10, drawHeight / 2 - 40);
    EXPECT_GT(right.b, 200) << right.r << "," << right.g << "," << right.b;
    EXPECT_LT(right.r + right.g, 40);
    // Stretched, the green band would fill the top 22 rows; covered, it is cut off.
    Pixel top = At(10, drawHeight - 2);
    EXPECT_LT(top.g, 40) << "aspect kept: " << top.r << "," << top.g << "," << top.b;
    EXPECT_GT(top.r, 200);

    // The next frames bring nothing new: the picture stays.
    Draw();
    EXPECT_GT(At(10, drawHeight / 2).r, 200);
}

TEST_F(CameraBackgroundTest, WithoutASourceTheViewIsCalmAndDark) {
    CameraBackground* background = MakeArCamera();
    Draw();
    EXPECT_FALSE(background->texture());
    Pixel p = At(20, 20);
    EXPECT_LT(p.r, 40);
    EXPECT_LT(p.g, 40);
    EXPECT_LT(p.b, 40) << "not the camera's yellow";
}

TEST_F(CameraBackgroundTest, ANewPictureOfTheSameSizeIsUpdatedInPlace) {
    CameraFeed::Use(std::make_unique<StillSource>(Picture(64, 48)));
    CameraBackground* background = MakeArCamera();
    Draw();
    auto texture = background->texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 64);
    EXPECT_TRUE(texture->streamed);
    uint64_t version = texture->version;
    CameraFrame blue = Picture(64, 48);
    for (size_t i = 0; i < blue.rgba.size(); i += 4) {
        blue.rgba[i] = 0;
        blue.rgba[i + 1] = 0;
        blue.rgba[i + 2] = 255;
    }
    CameraFeed::Use(std::make_unique<StillSource>(blue));
    Draw();
    ASSERT_TRUE(background->texture());
    EXPECT_EQ(background->texture().get(), texture.get()) << "one texture for the run";
    EXPECT_GT(background->texture()->version, version);
    Pixel left = At(10, drawHeight / 2);
    EXPECT_GT(left.b, 200);
    EXPECT_LT(left.r, 40);
}

// The whole way: a folder of picture files as the run's camera, read on the worker thread, behind a
// lit globe. The picture is xplanet's day map of the earth when xplanet-images is there (a 2:1
// picture, cut at the sides on this 16:9 view), else a copy of this test's own red and blue one.
TEST_F(CameraBackgroundTest, AFolderOfPicturesIsTheCameraBehindTheGlobe) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(dataDir) / "camera-pictures";
    fs::create_directories(folder);
    const fs::path earth = "/usr/share/xplanet/images/earth.jpg";
    bool real = fs::exists(earth);
    if (real) {
        fs::copy_file(earth, folder / "1.jpg");
    } else {
        WriteFile(folder / "1.ppm", "P6 2 1 255\n" + std::string("\xff\x00\x00\x00\x00\xff", 6));
    }
    std::string error;
    ASSERT_TRUE(CameraFeed::Use(folder.string(), error)) << error;
    CameraBackground* background = MakeArCamera();
    auto* globe = GameObject::Create("globe");
    globe->transform()->set_localScale({3, 3, 3});
    globe->AddComponent<MeshFilter>()->mesh = Mesh::CreateSphere(48);
    auto white = Material::Create("Unlit/Color");
    white->color = Color(0.9f, 0.9f, 0.2f, 1);
    globe->AddComponent<MeshRenderer>()->set_sharedMaterial(white);
    for (int i = 0; i < 500 && !background->texture(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        StepFrames(1);
    }
    ASSERT_TRUE(background->texture()) << "no picture from the folder";
    Draw();
    KeepShot("camera-folder");
    Pixel centre = At(drawWidth / 2, drawHeight / 2);
    EXPECT_GT(centre.r, 200) << "the globe in front";
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.b, 80);
    Pixel corner = At(4, 4);
    EXPECT_FALSE(corner.r < 30 && corner.g < 30 && corner.b < 30) << "a picture, not the idle background";
}
