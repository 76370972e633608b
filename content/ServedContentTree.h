#pragma once
// For tests of the asset bundle manager: a content tree "{folder}/QKAR/Android/..." served on
// loopback, with the platform manifest bundle written by the real bundle writer. A fixture takes it
// as a second base beside EngineFixture, so the server outlives the engine's teardown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/bundles/ABHashManifest.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/Hash128.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

struct ServedBundle {
    std::string name;
    std::vector<std::string> dependencies;
    std::string variant;
};

class ServedContentTree {
protected:
    ServedContentTree() {
        server.ServeFolder(content.path);
        std::filesystem::create_directories(platformDir);
    }

    // The content base the app is given.
    std::string Base() { return server.Url("/files/QKAR"); }
    // The same tree through the server's fault injection (LoopbackHttpServer::SetFaultsFor with
    // paths such as "QKAR/Android/Android").
    std::string FaultyBase() { return server.Url("/faulty/QKAR"); }

    // The server's hash list "QKAR/Android.json" with the real hash of each named file.
    void WriteHashList(const std::vector<std::string>& bundles) {
        ABHashManifest list;
        for (const auto& name : bundles) {
            Hash128 hash;
            std::string error;
            ASSERT_TRUE(Hash128::ComputeFile(platformDir + "/" + name, hash, error)) << error;
            list.items.push_back({name, hash.ToString()});
        }
        nlohmann::ordered_json doc = list;
        std::ofstream(content.path + "/QKAR/Android.json", std::ios::binary) << doc.dump();
    }

    // The platform manifest bundle "Android" listing `bundles`: each whose file exists with its
    // real hash, a missing one with a made-up hash (so that it fails to download).
    void WriteManifest(const std::vector<ServedBundle>& bundles) {
        AssetBundleManifest manifest;
        for (const auto& bundle : bundles) {
            AssetBundleManifest::BundleInfo info;
            info.name = bundle.name;
            info.variant = bundle.variant;
            info.dependencies = bundle.dependencies;
            std::string error;
            if (!Hash128::ComputeFile(platformDir + "/" + bundle.name, info.hash, error))
                info.hash = Hash128::Compute("absent " + bundle.name);
            manifest.SetBundle(info);
        }
        BundleWriter writer("Android");
        writer.AddAsset(AssetBundleManifest::kAssetName, BundleAssetKind::Manifest, manifest.ToJson());
        std::string error;
        ASSERT_TRUE(writer.Write(platformDir + "/Android", error)) << error;
    }

    LoopbackHttpServer server;
    TempDir content;
    std::string platformDir = content.path + "/QKAR/Android";
};
