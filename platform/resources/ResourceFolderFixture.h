#pragma once
// Test support: an engine whose built-in resources folder is a fresh temporary folder.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/resources/BuiltinSceneSource.h"
#include "testing/EngineFixture.h"

class ResourceFolderFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine.reset();
        RuntimeOptions opts;
        opts.config.dataPath = dataDir;
        opts.config.resourcesPath = folder.path + "/resources";
        std::filesystem::create_directories(opts.config.resourcesPath);
        auto c = std::make_unique<ManualClock>();
        clock = c.get();
        opts.clock = std::move(c);
        engine = StartEngine(std::move(opts));
        InstallBuiltinScenes(*engine);
    }

    std::string Root() const { return folder.path + "/resources"; }

    // Writes a file under the resources folder, making its folders.
    void Write(const std::string& relative, const std::string& bytes) {
        std::filesystem::path p = std::filesystem::path(Root()) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // True when some log line holds every fragment.
    bool Logged(std::initializer_list<std::string> fragments) const {
        for (const std::string& line : engine->Log().recent) {
            bool all = true;
            for (const std::string& f : fragments) all = all && line.find(f) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    TempDir folder;
};
