#pragma once
// For tests of the asset bundle manager: a content tree "{folder}/QKAR/Android/..." served on
// loopback, with the platform manifest bundle written by the real bundle writer. A fixture takes it
// as a second base beside EngineFixture, so the server outlives the engine's teardown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/bundles/ABHashManifest.h"
#include "content/bundles/AssetBundleLoadManifestOperation.h"
#include "content/bundles/AssetBundleManager.h"
#include "platform/audio/AudioTestClips.h"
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

    // A voice bundle with one mono WAV per clip name, of the given seconds, as the content tool packs
    // narration.
    void WriteVoiceBundle(const std::string& bundle,
                          const std::vector<std::pair<std::string, double>>& clips) {
        const int rate = 8000;
        BundleWriter writer(bundle);
        for (const auto& [name, seconds] : clips)
            writer.AddAsset(
                name + ".wav", BundleAssetKind::Audio,
                audio_test::Wav16(1, rate, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 1200)));
        std::string error;
        ASSERT_TRUE(writer.Write(platformDir + "/" + writer.bundleName(), error)) << error;
    }

    // Lists `bundles` in the platform manifest, starts the asset bundle manager on this tree and loads
    // each bundle onto the device, as a downloaded module has them before its screen opens.
    // `runUntil` is the fixture's RunUntil.
    void ServeAndLoad(const std::vector<ServedBundle>& bundles,
                      const std::function<bool(const std::function<bool()>&)>& runUntil) {
        WriteManifest(bundles);
        AssetBundles::AssetBundleManager::SetSourceAssetBundleURL(Base());
        auto operation = AssetBundles::AssetBundleManager::Initialize();
        ASSERT_TRUE(runUntil([&] { return operation->IsDone(); }));
        for (const auto& bundle : bundles) AssetBundles::AssetBundleManager::LoadAssetBundle(bundle.name);
        auto& loading =
            Engine::Current().Service<AssetBundles::AssetBundleManagerState>().m_InProgressOperations;
        ASSERT_TRUE(runUntil([&] { return loading.empty(); }));
    }

    LoopbackHttpServer server;
    TempDir content;
    std::string platformDir = content.path + "/QKAR/Android";
};
