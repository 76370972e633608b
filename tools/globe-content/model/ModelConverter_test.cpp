// `globe-content model` on real model files that Debian ships (assimp-testmodels, glmark2-data),
// read back with the app's own glTF reader.
#include "tools/globe-content/model/ModelConverter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/bundle/AssetBundle.h"
#include "platform/core/WholeFile.h"
#include "platform/model/GltfReader.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/ContentPacker.h"

namespace fs = std::filesystem;

namespace {

// Files installed by Debian packages. The tests that use them fail when the packages are absent,
// as nothing here skips them.
const char* kDuck = "/usr/share/assimp/models/Collada/duck.dae";
const char* kHorse = "/usr/share/glmark2/models/horse.3ds";
const char* kBunny = "/usr/share/glmark2/models/bunny.obj";

// A converted model read back, with the corners of the box round its vertices. `model` is null
// when the output could not be read, so tests assert it before they look at the box.
struct Read {
    std::shared_ptr<ModelAsset> model;
    Vector3 min, max;
};

// Runs the converter and reads its output back through GltfReader, so the tests judge the file
// itself and not the converter's own report. Failures are recorded with EXPECT and do not stop the
// test, since ASSERT cannot be used in a function that returns a value.
Read Convert(const std::string& input, const fs::path& output, float height, size_t budget,
             ModelConverter::Result* result = nullptr, const std::string& up = "") {
    ModelConverter::Options options;
    options.up = up;
    options.input = input;
    options.output = output.string();
    options.heightMetres = height;
    options.maxTriangles = budget;
    ModelConverter::Result r;
    std::string error;
    EXPECT_TRUE(ModelConverter::Convert(options, r, error)) << input << ": " << error;
    if (result) *result = r;
    std::string bytes;
    Read out;
    if (!ReadWholeFile(output, bytes, error)) return out;
    out.model = GltfReader::Read(bytes, output.filename().string(), error);
    EXPECT_TRUE(out.model) << error;
    if (!out.model) return out;
    const float big = std::numeric_limits<float>::max();
    out.min = {big, big, big};
    out.max = {-big, -big, -big};
    // The box is taken over all meshes, without node transforms. That is enough here because the
    // converter puts size and position into the vertices.
    for (const ModelMesh& m : out.model->meshes)
        for (const Vector3& v : m.mesh->vertices) {
            out.min = {std::min(out.min.x, v.x), std::min(out.min.y, v.y), std::min(out.min.z, v.z)};
            out.max = {std::max(out.max.x, v.x), std::max(out.max.y, v.y), std::max(out.max.z, v.z)};
        }
    return out;
}

}  // namespace

TEST(ModelConverter, DuckBecomesACentredScaledGlbWithItsPictureInside) {
    TempDir dir;
    ModelConverter::Result result;
    Read duck =
        Convert(kDuck, fs::path(dir.path) / "duck.glb", 0.3f, ModelConverter::kDefaultMaxTriangles, &result);
    ASSERT_TRUE(duck.model);
    EXPECT_EQ(result.trianglesIn, 4212u);
    EXPECT_EQ(result.trianglesOut, 4212u) << "within the budget: left alone";
    EXPECT_EQ(duck.model->TriangleCount(), 4212u);
    EXPECT_NEAR(duck.max.y - duck.min.y, 0.3f, 1e-4);
    // The sum of the two corners is twice the centre, so it must be near 0: a duck 0.3 high
    // reaches from -0.15 to 0.15 along Y.
    for (float centre : {duck.min.x + duck.max.x, duck.min.y + duck.max.y, duck.min.z + duck.max.z})
        EXPECT_NEAR(centre, 0, 1e-4);
    // duckCM.tga, a TGA beside the file, is inside as a PNG the app decodes.
    EXPECT_EQ(result.pictures, 1u);
    auto texture = duck.model->meshes[0].materials[0]->mainTexture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 512);
    EXPECT_FALSE(duck.model->meshes[0].mesh->uv.empty());
}

// Checks the budget from both sides. The input must exceed it, or nothing would be decimated, and
// the result must fit it while keeping more than half: for a budget of 3000, from 1501 to 3000
// triangles.
TEST(ModelConverter, DecimatesToTheBudgetKeepingMostOfIt) {
    TempDir dir;
    const struct {
        const char* file;
        size_t budget;
    } cases[] = {{kBunny, 20000}, {kBunny, 3000}, {kHorse, 2000}};
    for (const auto& c : cases) {
        ModelConverter::Result result;
        Read read = Convert(c.file, fs::path(dir.path) / "out.glb", 1.0f, c.budget, &result);
        ASSERT_TRUE(read.model) << c.file;
        EXPECT_GT(result.trianglesIn, c.budget) << c.file;
        EXPECT_LE(read.model->TriangleCount(), c.budget) << c.file;
        EXPECT_GT(read.model->TriangleCount(), c.budget / 2) << c.file << ": the finest grid that fits";
        // The tolerance is much wider than the duck's 1e-4, since these models have lost vertices
        // to the decimation.
        EXPECT_NEAR(read.max.y - read.min.y, 1.0f, 0.02f) << c.file;
    }
}

TEST(ModelConverter, UpAxisStandsTheModelOnY) {
    // glmark2's horse rears up along its file's -Z: turned, its Z depth becomes its height.
    TempDir dir;
    // The budget of 100000 is far above the horse's triangle count, so decimation cannot disturb
    // the proportions compared below.
    Read asIs = Convert(kHorse, fs::path(dir.path) / "a.glb", 1.0f, 100000, nullptr, "+y");
    Read turned = Convert(kHorse, fs::path(dir.path) / "b.glb", 1.0f, 100000, nullptr, "-z");
    ASSERT_TRUE(asIs.model && turned.model);
    Vector3 a = asIs.max - asIs.min, b = turned.max - turned.min;
    EXPECT_NEAR(b.y, 1.0f, 1e-4);
    // Each result is scaled to its own height, so lengths cannot be compared between the two, but
    // ratios can. Turning "-z" up leaves X alone, makes the old Y the new Z and the old Z,
    // negated, the new Y; dividing by X cancels the scale.
    EXPECT_NEAR(b.z / b.x, a.y / a.x, 1e-3) << "the old height is the new depth";
    EXPECT_NEAR(b.y / b.x, a.z / a.x, 1e-3);
}

// Each unreadable input must fail with a telling message and leave no output file. The first part
// calls the converter directly, the second goes through the command line program.
TEST(ModelConverter, RefusesWhatTheImporterCannotReadWithItsMessage) {
    TempDir dir;
    const fs::path notes = fs::path(dir.path) / "notes.xyz";
    WriteFile(notes, "this is not a model\n");
    const fs::path out = fs::path(dir.path) / "out.glb";
    const struct {
        std::string input;
        const char* says;
    } cases[] = {
        {notes.string(), "No suitable reader found"},
        {(fs::path(dir.path) / "missing.obj").string(), "Unable to open file"},
        // glmark2's own format is not one the importer knows: its OBJ reader finds no faces.
        {"/usr/share/glmark2/models/jellyfish.jobj", "no faces"},
    };
    for (const auto& c : cases) {
        ModelConverter::Options options;
        options.input = c.input;
        options.output = out.string();
        ModelConverter::Result result;
        std::string error;
        EXPECT_FALSE(ModelConverter::Convert(options, result, error)) << c.input;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.input << ": " << error;
        EXPECT_FALSE(fs::exists(out)) << c.input;
    }

    // The program says the same and fails; its options are checked before anything is read.
    std::error_code ec;
    // The program is looked up relative to the running test binary, so the test does not depend on
    // the current folder.
    const fs::path tool =
        fs::read_symlink("/proc/self/exe", ec).parent_path() / "tools/globe-content/globe-content";
    // Runs the program through the shell with both output streams in one log, and returns the exit
    // code and the log's text. The code is -1 when the process did not exit normally, so a crash
    // cannot pass for an expected failure.
    auto run = [&](const std::string& args) {
        const fs::path log = fs::path(dir.path) / "log.txt";
        int status =
            std::system((tool.string() + " model " + args + " >'" + log.string() + "' 2>&1").c_str());
        return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(log)};
    };
    auto [code, said] = run("'" + notes.string() + "' '" + out.string() + "'");
    EXPECT_EQ(code, 1);
    EXPECT_NE(said.find("model failed: No suitable reader found"), std::string::npos) << said;
    // Wrong option values are expected to give 2, the code for usage errors, as opposed to the 1
    // for a model that could not be converted. The input is a good model, so only the option can
    // be at fault.
    for (const char* bad :
         {"--height-m 0", "--height-m x", "--max-triangles 0", "--max-triangles -5", "--up sideways"}) {
        auto [badCode, badSaid] = run(std::string(kHorse) + " '" + out.string() + "' " + bad);
        EXPECT_EQ(badCode, 2) << bad << ": " << badSaid;
    }
    auto [okCode, okSaid] =
        run(std::string(kHorse) + " '" + out.string() + "' --height-m 2.5 --max-triangles 5000");
    EXPECT_EQ(okCode, 0) << okSaid;
    EXPECT_NE(okSaid.find("triangles (of 7172), 0 picture(s), 2.5 m high"), std::string::npos) << okSaid;
}

class PackedModel : public EngineFixture {};

// Follows a model all the way: converted into a bundle folder of a source tree, packed, then
// loaded from the bundle. The category lists no items, so the bundle is picked up because its name
// begins with the category's key.
TEST_F(PackedModel, PackPutsGlbFilesIntoTheModelsBundle) {
    TempDir dir;
    const fs::path src = fs::path(dir.path) / "src", out = fs::path(dir.path) / "out";
    fs::create_directories(src / "plantandanimalsystem-models");
    Convert(kHorse, src / "plantandanimalsystem-models" / "horse.glb", 1.0f, 3000);
    WriteFile(src / "content.json",
              R"({ "minialVersion": "1.7.1", "categories": [ { "category": "plantandanimalsystem" } ] })");
    ContentPacker::Options options;
    options.source = src.string();
    options.output = out.string();
    ContentPacker packer;
    std::string error;
    ASSERT_TRUE(packer.Pack(options, error)) << error;

    auto bundle =
        AssetBundle::LoadFromFile((out / "QKAR/Android/plantandanimalsystem-models").string(), 0, &error);
    ASSERT_TRUE(bundle) << error;
    // The asset is asked for by its file name without the extension. The cast gives null for an
    // asset of another type, which the next line catches.
    auto model = std::dynamic_pointer_cast<ModelAsset>(bundle->LoadAsset("horse", AssetKind::Mesh));
    ASSERT_TRUE(model);
    EXPECT_LE(model->TriangleCount(), 3000u);
    EXPECT_GT(model->TriangleCount(), 1500u);
}
