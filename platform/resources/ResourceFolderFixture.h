/*
 * Gives tests an engine that reads its resources from a temporary folder, with helpers to fill the
 * folder and search the log. SetUp replaces the base fixture's engine with one started on the new
 * folder and a manual clock, so tests write their files after it and before loading them. The
 * picture helpers encode pixels in memory through stb_image_write, which is compiled with internal
 * linkage into each source file that includes this header.
 */
#pragma once
// Test support: an engine whose built-in resources folder is a fresh temporary folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/resources/BuiltinSceneSource.h"
#include "platform/runtime/Runtime.h"
#include "testing/EngineFixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Encodes a picture whose rows are given top row first, as files store them.
inline std::string EncodePicture(int w, int h, int channels, const std::vector<uint8_t>& topRowFirst,
                                 bool jpeg = false) {
    std::string out;
    // A lambda without captures converts to the C callback stb expects, so the string travels
    // through the context pointer. It appends because the encoder may deliver its output in
    // several pieces.
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
    };
    if (jpeg) {
        stbi_write_jpg_to_func(sink, &out, w, h, channels, topRowFirst.data(), 95);
    } else {
        // The last argument is the byte distance between rows; rows are packed, so `topRowFirst`
        // must hold w * h * channels bytes. The JPEG call takes a quality there instead.
        stbi_write_png_to_func(sink, &out, w, h, channels, topRowFirst.data(), w * channels);
    }
    return out;
}

inline std::string SolidPng(int w, int h) {
    // All four channels are 200, alpha included, so the picture is slightly transparent; a 2 by 2
    // picture takes 16 bytes.
    return EncodePicture(w, h, 4, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 200));
}

class ResourceFolderFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Lets go of the engine from the base set-up before another is started.
        engine.reset();
        RuntimeOptions opts;
        opts.config.dataPath = dataDir;
        opts.config.resourcesPath = folder.path + "/resources";
        std::filesystem::create_directories(opts.config.resourcesPath);
        auto c = std::make_unique<ManualClock>();
        // The raw pointer is taken before the move; afterwards the options, and then the engine,
        // own the clock.
        clock = c.get();
        opts.clock = std::move(c);
        engine = StartEngine(std::move(opts));
        InstallBuiltinScenes(*engine);
    }

    std::string Root() const { return folder.path + "/resources"; }

    // Writes a file under the resources folder, making its folders.
    void Write(const std::string& relative, const std::string& bytes) {
        // `relative` must not start with a slash: joining an absolute path would replace the root.
        std::filesystem::path p = std::filesystem::path(Root()) / relative;
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps the bytes as given, and the temporary stream closes the file at the
        // end of the statement, so it can be read right away.
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // Copies a folder of this library's testdata/ into the resources folder.
    void CopyTestData(const std::string& sub) {
        // Found from the location of this header, so the source tree must be there when the test
        // runs.
        std::filesystem::path from = std::filesystem::path(__FILE__).parent_path() / "testdata" / sub;
        std::filesystem::copy(
            from, std::filesystem::path(Root()) / sub,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

    // True when some log line holds every fragment.
    bool Logged(std::initializer_list<std::string> fragments) const {
        for (const std::string& line : engine->Log().recent) {
            bool all = true;
            // The fragments may stand in the line in any order, but must all be in the same line.
            for (const std::string& f : fragments) all = all && line.find(f) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    TempDir folder;
};
