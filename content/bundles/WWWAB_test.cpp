/*
 * Runs downloads of one small bundle against a loopback HTTP server that can be told to misbehave,
 * and checks what each one asked for, what it left on disk and what ABCache recorded. The fixture
 * builds the bundle, serves it from a temporary folder and starts the cache. A typical test seeds
 * a record or a partial file, sets the server's faults, creates a WWWAB, and steps engine frames
 * until it is done. Seeding has to come first, because creating the transfer already decides
 * between cached file, resume and fresh start. Bytes collect in a ".abtmp" file beside the final
 * name, and the record moves from None through BreakPoint to Done.
 */
#include "content/bundles/WWWAB.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "app/Constants.h"
#include "content/cache/ABCache.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/core/Asset.h"
#include "platform/net/NetService.h"
#include "platform/net/WebRequest.h"
#include "testing/EngineFixture.h"
#include "testing/LoopbackHttpServer.h"

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

// A missing file reads as an empty string and raises nothing, so a comparison with the expected
// bytes fails instead of throwing.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream closes on return, so the bytes are there for the next
// reader; the parent folder must already exist.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Text that compresses badly and differs at every offset, so a misplaced block shows.
std::string Notes(size_t n) {
    std::string s(n, ' ');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        // The unsigned product wraps at 32 bits by definition, and the letter comes from the upper
        // half because the low bits of such a generator repeat quickly. With the fixed seed the
        // first x is 3554416254, its upper half 54236, and 54236 % 26 is 0, so the text starts
        // with 'a' on every run.
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>('a' + (x >> 16) % 26);
    }
    return s;
}

// gtest builds a new fixture object for each test, so the server, its faults and its request count
// start over every time.
class WWWABTest : public EngineFixture {
protected:
    // The order matters: ABCache::Init needs the running engine that the base class sets up. When
    // it finds no index it writes an empty one and creates the AssetBundles folder, which the
    // tests then write into directly.
    void SetUp() override {
        EngineFixture::SetUp();
        InstallNet(*engine);
        ABCache::Init();
        server = std::make_unique<LoopbackHttpServer>();
        server->ServeFolder(served.path);
        BundleWriter writer("countries-data");
        std::string error;
        // A fatal failure here leaves SetUp early, and gtest then skips the test body, so no test
        // runs against a half-built bundle.
        ASSERT_TRUE(
            writer.AddAsset("notes.txt", BundleAssetKind::Text, notes, BundleCompression::None, &error))
            << error;
        ASSERT_TRUE(writer.Write(served.path + "/countries-data", error)) << error;
        bundle = ReadText(served.path + "/countries-data");
        // The hash covers the whole served file and not just the notes in it, so it is the content
        // hash of a complete download.
        bundleHash = Hash128::Compute(bundle);
    }

    // Paths under /faulty/ are the ones SetFaults acts on and FaultyRequestCount counts. The part
    // after the last slash becomes the file name in the cache.
    std::string Url(const std::string& name = "countries-data") const {
        return server->Url("/faulty/" + name);
    }
    // Holds only while no other key owns the plain name; otherwise the cache appends "~" and part
    // of the key's hash to it.
    std::string Local(const std::string& name = "countries-data") const {
        return dataDir + "/AssetBundles/" + name;
    }

    // The condition is tested before the first frame, so a transfer that has already ended costs
    // no frame. Gives false once the time limit has passed. The short sleep leaves the server and
    // the network time to work between frames.
    bool RunUntil(const std::function<bool()>& done, double limitSeconds = 10) {
        auto end = SteadyClock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (SteadyClock::now() > end) return false;
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Sends the transfer and steps frames until it has ended.
    void Run(WWWAB& www) {
        www.Send();
        // An ASSERT in a helper leaves only the helper: the calling test goes on, and its later
        // checks then see an unfinished transfer.
        ASSERT_TRUE(RunUntil([&] { return www.isDone(); })) << www.url;
    }
    // The bundle opens and holds the notes; closed again so the next open of it is allowed.
    void ExpectBundleOpens(WWWAB& www) {
        std::shared_ptr<AssetBundle> opened = www.assetBundle();
        ASSERT_NE(opened, nullptr);
        auto text = opened->LoadAsset<TextAsset>("notes.txt");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, notes);
        opened->Unload(false);
    }
    // Leaves the cache as an interrupted run would: a BreakPoint record together with the bytes
    // that arrived. Call it before creating the transfer that should resume.
    void SeedPartial(const std::string& bytes, AssetBundleState state = AssetBundleState::BreakPoint) {
        ASSERT_TRUE(ABCache::AddOrSetAssetBundle(Url(), bundleHash, state));
        WriteText(Local() + ".abtmp", bytes);
    }

    // Members are destroyed in reverse order, so the server stops before the folder it serves goes
    // away.
    TempDir served;
    std::unique_ptr<LoopbackHttpServer> server;
    // Stored uncompressed, these 20000 bytes make the bundle longer than every fixed cut point
    // used below.
    std::string notes = Notes(20000);
    std::string bundle;
    Hash128 bundleHash;
};

TEST_F(WWWABTest, FreshDownloadSendsNoCacheHeadersAndRecordsDone) {
    // A leftover partial file is replaced, not continued.
    fs::create_directories(dataDir + "/AssetBundles");
    WriteText(Local() + ".abtmp", "leftover bytes");

    WWWAB www(Url(), 0, bundleHash, true);
    EXPECT_FALSE(www.isLocal);
    // The constructor itself has emptied the leftover, before Send, so old bytes cannot end up in
    // front of the new ones.
    EXPECT_EQ(fs::file_size(Local() + ".abtmp"), 0u);
    Run(www);
    EXPECT_EQ(www.error(), "");
    EXPECT_EQ(server->LastHeader("Cache-Control"), "max-age=0, no-cache, no-store");
    EXPECT_EQ(server->LastHeader("Pragma"), "no-cache");
    // An empty string stands for a header that was not sent.
    EXPECT_EQ(server->LastHeader("Range"), "");
    EXPECT_EQ(ReadText(Local()), bundle);
    EXPECT_FALSE(fs::exists(Local() + ".abtmp"));
    EXPECT_EQ(www.downloadedBytes(), bundle.size());
    EXPECT_FLOAT_EQ(www.progress(), 1.0f);
    EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::Done);
    EXPECT_EQ(ABCache::GetAssetBundleHash(Url()), bundleHash);
    // Looks into the index file and not the record in memory, because a record change may wait for
    // the end of the frame to be written. State 2 is Done.
    EXPECT_NE(ReadText(ABCache::GetMainfestFilePath()).find(bundleHash.ToString() + "\",\"state\":2"),
              std::string::npos);
    ExpectBundleOpens(www);
}

TEST_F(WWWABTest, ResumeAsksForTheRestAndAppendsToThePartialFile) {
    SeedPartial(bundle.substr(0, 1000));
    auto www = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
    Run(*www);
    EXPECT_EQ(www->error(), "");
    EXPECT_EQ(server->LastHeader("Range"), "bytes=1000-");
    EXPECT_EQ(server->LastHeader("Cache-Control"), "");
    // Counts only what this transfer received, not the 1000 bytes that were already on disk.
    EXPECT_EQ(www->downloadedBytes(), bundle.size() - 1000);
    EXPECT_EQ(ReadText(Local()), bundle);
    EXPECT_FALSE(fs::exists(Local() + ".abtmp"));
    EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::Done);
    ExpectBundleOpens(*www);
}

TEST_F(WWWABTest, InterruptedTransfersResumeToTheSameBytes) {
    // Covers no data at all, a single byte, both sides of 4096, the middle, and a transfer that
    // lacks only its last byte.
    const std::vector<size_t> cuts = {0, 1, 4095, 4096, 4097, 10000, bundle.size() - 1};
    for (size_t cut : cuts) {
        SCOPED_TRACE("cut after " + std::to_string(cut));
        // The round before ended with a Done record and a finished file; left in place, they would
        // be opened locally and nothing would be requested.
        ABCache::RemoveAssetBundle(Url());
        server->SetFaults({.cutAfter = static_cast<int64_t>(cut)});
        auto first = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
        Run(*first);
        EXPECT_NE(first->error(), "");
        // Even a cut at 0 leaves a partial file, an empty one. Were the file missing, file_size
        // would throw and fail the test.
        EXPECT_EQ(fs::file_size(Local() + ".abtmp"), cut);
        EXPECT_FALSE(fs::exists(Local()));
        // The first data marks the record, so the next transfer knows there is something to resume.
        EXPECT_EQ(ABCache::GetAssetBundleState(Url()),
                  cut > 0 ? AssetBundleState::BreakPoint : AssetBundleState::None);
        first.reset();

        server->SetFaults({});
        auto second = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
        Run(*second);
        EXPECT_EQ(second->error(), "");
        // The offset is the size of the partial file: 4097 bytes on disk ask for "bytes=4097-".
        // With nothing on disk the whole bundle is requested without a Range.
        EXPECT_EQ(server->LastHeader("Range"), cut > 0 ? "bytes=" + std::to_string(cut) + "-" : "");
        EXPECT_EQ(ReadText(Local()), bundle);
        EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::Done);
    }
}

TEST_F(WWWABTest, RangeAnsweredWith200StartsThePartialFileOver) {
    // These bytes are not the bundle's, so any of them surviving in the final file would fail the
    // comparison below.
    SeedPartial(std::string(1000, 'x'));
    server->SetFaults({.ignoreRange = true});
    auto www = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
    Run(*www);
    EXPECT_EQ(www->error(), "");
    EXPECT_EQ(server->LastHeader("Range"), "bytes=1000-");
    // A 200 carries the body from byte 0. Appended to the partial file it would give 1000 bytes
    // too many, so the file has to be emptied first.
    EXPECT_TRUE(www->assetBundlDownloadHandler->restartedPartial());
    EXPECT_EQ(ReadText(Local()), bundle);
    EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::Done);
}

TEST_F(WWWABTest, RangeAnsweredFromTheWrongStartDownloadsAfresh) {
    SeedPartial(bundle.substr(0, 1000));
    // The answer does not begin at byte 1000 as asked, so appending it would put every later byte
    // in the wrong place.
    server->SetFaults({.rangeShift = 100});
    auto www = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
    AsyncOperationPtr op = www->Send();
    ASSERT_NE(op, nullptr);
    // The operation from the single Send spans both requests: it ends with the second one and
    // carries no error from the first.
    ASSERT_TRUE(RunUntil([&] { return op->isDone; }));
    EXPECT_TRUE(www->isDone());
    EXPECT_EQ(www->error(), "");
    EXPECT_EQ(op->error, "");
    EXPECT_EQ(server->FaultyRequestCount(), 2);
    // The second request is a fresh one.
    EXPECT_EQ(server->LastHeader("Range"), "");
    EXPECT_EQ(server->LastHeader("Pragma"), "no-cache");
    EXPECT_EQ(ReadText(Local()), bundle);
    EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::Done);
}

TEST_F(WWWABTest, FailedStatusesRemoveTheRecordAndTheFiles) {
    struct Case {
        std::string name;
        long status;
        std::string error;
    };
    // Status 0 leaves the server's own answer in place, which is a 404 for a file it does not
    // have.
    const std::vector<Case> cases = {
        {"missing-bundle", 0, "404: Not Found"},
        {"countries-data", 500, "500: Internal Error"},
        {"countries-data", 503, "503: Service Unavailable"},
        {"countries-data", 403, "403: Forbidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        server->SetFaults({.status = c.status});
        std::string url = Url(c.name);
        ASSERT_TRUE(ABCache::AddOrSetAssetBundle(url, bundleHash, AssetBundleState::BreakPoint));
        WriteText(Local(c.name) + ".abtmp", "partial");
        // An older finished file lies there as well, so the failure has to clear the record, the
        // partial file and the final file.
        WriteText(Local(c.name), "old file");
        auto www = WWWAB::LoadFromCacheOrDownload(url, bundleHash, 0, false);
        Run(*www);
        EXPECT_EQ(www->error(), c.error);
        EXPECT_EQ(www->assetBundle(), nullptr);
        EXPECT_EQ(ABCache::GetAssetBundleState(url), AssetBundleState::None);
        EXPECT_FALSE(fs::exists(Local(c.name)));
        EXPECT_FALSE(fs::exists(Local(c.name) + ".abtmp"));
        // RemoveAssetBundle changes only memory and the bundle's files, so the index needs a write
        // of its own, and this checks that it happened. The JSON writer leaves slashes unescaped,
        // so a remaining record would show the URL as plain text.
        EXPECT_EQ(ReadText(ABCache::GetMainfestFilePath()).find(url), std::string::npos);
    }
}

TEST_F(WWWABTest, ContentHashMismatchIsAFailedDownload) {
    // The server delivers the bundle complete and with a good status; only the expected hash
    // differs. The bytes are not kept for a resume, since appending to them could never make them
    // match.
    Hash128 other = Hash128::Compute("some other bundle");
    WWWAB www(Url(), 0, other, true);
    Run(www);
    EXPECT_NE(www.error().find("hash mismatch"), std::string::npos) << www.error();
    EXPECT_EQ(www.assetBundle(), nullptr);
    EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::None);
    EXPECT_FALSE(fs::exists(Local()));
    EXPECT_FALSE(fs::exists(Local() + ".abtmp"));
}

TEST_F(WWWABTest, HashesThatAreNoContentHashAreNotChecked) {
    const std::vector<std::pair<std::string, Hash128>> hashes = {
        {"all zero", Hash128()},
        {"HASH_NONE", Constants::HASH_NONE},
        {"placeholder", WWWAB::GetFakeHash("countries-data")},
        {"the content's", bundleHash},
    };
    for (const auto& [what, hash] : hashes) {
        SCOPED_TRACE(what);
        // The fresh-download flag matters from the second round on, when a Done record and its
        // file already exist.
        WWWAB www(Url(), 0, hash, true);
        Run(www);
        EXPECT_EQ(www.error(), "");
        EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::Done);
        // The record keeps the hash the caller passed, not one computed from the bytes, so later
        // version checks compare like with like.
        EXPECT_EQ(ABCache::GetAssetBundleHash(Url()), hash);
    }
}

TEST_F(WWWABTest, DoneBundleOpensWithoutTheServer) {
    fs::copy_file(served.path + "/countries-data", Local());
    ASSERT_TRUE(ABCache::AddOrSetAssetBundle(Url(), bundleHash, AssetBundleState::Done));
    // Url() asks the server for its address, so it has to be called before the server is gone.
    std::string url = Url();
    server.reset();

    auto www = WWWAB::LoadFromCacheOrDownload(url, bundleHash, 0, false);
    EXPECT_TRUE(www->isLocal);
    EXPECT_EQ(www->webRequest, nullptr);
    // A local bundle has nothing to wait for, so Send gives no operation. It counts as done with
    // full progress although no byte was downloaded.
    EXPECT_EQ(www->Send(), nullptr);
    EXPECT_TRUE(www->isDone());
    EXPECT_FLOAT_EQ(www->progress(), 1.0f);
    EXPECT_EQ(www->downloadedBytes(), 0u);
    EXPECT_EQ(www->error(), "");
    ExpectBundleOpens(*www);
    EXPECT_EQ(engine->Service<NetService>().activeCount(), 0u);
}

TEST_F(WWWABTest, NewerServerVersionIsDownloadedOverTheCachedOne) {
    Hash128 old = Hash128::Compute("old version");
    WriteText(Local(), "old version");
    ASSERT_TRUE(ABCache::AddOrSetAssetBundle(Url(), old, AssetBundleState::Done));
    EXPECT_FALSE(WWWAB::CheckHasNewVersion(Url(), old));
    EXPECT_TRUE(WWWAB::CheckHasNewVersion(Url(), bundleHash));
    // An unknown key reads back as a default Hash128. HASH_NONE differs from that and counts as a
    // new version, while a default hash equals it and does not.
    EXPECT_TRUE(WWWAB::CheckHasNewVersion(Url("unknown"), Constants::HASH_NONE));
    EXPECT_FALSE(WWWAB::CheckHasNewVersion(Url("unknown"), Hash128()));

    // Forced to the cache, the old file is used as it is.
    EXPECT_TRUE(WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, true)->isLocal);

    auto www = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
    EXPECT_FALSE(www->isLocal);
    Run(*www);
    EXPECT_EQ(www->error(), "");
    EXPECT_EQ(ReadText(Local()), bundle);
    EXPECT_EQ(ABCache::GetAssetBundleHash(Url()), bundleHash);
}

TEST_F(WWWABTest, DoneRecordWithoutItsFileIsDownloadedAgain) {
    // The record claims Done but no file was written; the missing file outweighs the record.
    ASSERT_TRUE(ABCache::AddOrSetAssetBundle(Url(), bundleHash, AssetBundleState::Done));
    auto www = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
    EXPECT_FALSE(www->isLocal);
    Run(*www);
    EXPECT_EQ(www->error(), "");
    EXPECT_EQ(ReadText(Local()), bundle);
}

TEST_F(WWWABTest, UnsafeNamesAreRefusedWithoutARequest) {
    // In order: an empty name, a parent folder, a backslash path, the cache's own index, the
    // partial file of another bundle, and no address at all. Accepting the index name would let a
    // download overwrite the index.
    const std::vector<std::string> urls = {server->Url("/faulty/"),
                                           server->Url("/faulty/.."),
                                           server->Url("/faulty/..\\escape"),
                                           server->Url("/faulty/mainfest.json"),
                                           server->Url("/faulty/countries-data.abtmp"),
                                           ""};
    auto before = [&] {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dataDir + "/AssetBundles")) names.push_back(e.path().string());
        return names;
    };
    std::vector<std::string> listing = before();
    std::string index = ReadText(ABCache::GetMainfestFilePath());
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        WWWAB www(url, 0, bundleHash, true);
        EXPECT_EQ(www.webRequest, nullptr);
        EXPECT_EQ(www.Send(), nullptr);
        EXPECT_TRUE(www.isDone());
        EXPECT_NE(www.error().find("refused"), std::string::npos) << www.error();
        EXPECT_EQ(www.assetBundle(), nullptr);
        EXPECT_EQ(ABCache::GetAssetBundleState(url), AssetBundleState::None);
    }
    // Gives a request that was started by mistake the frames to reach the server before the count
    // is read.
    StepFrames(3);
    EXPECT_EQ(server->FaultyRequestCount(), 0);
    EXPECT_EQ(before(), listing);
    EXPECT_EQ(ReadText(ABCache::GetMainfestFilePath()), index);
}

TEST_F(WWWABTest, NotEnoughFreeSpaceRefusesTheDownload) {
    // A petabyte announced; no test disk has room for it.
    std::string url = server->Url("/body/1000000000000000");
    WWWAB www(url, 0, Hash128(), true);
    Run(www);
    EXPECT_NE(www.error().find("not enough free disk space"), std::string::npos) << www.error();
    // The refusal comes from the announced size, before any of the body is counted as received.
    EXPECT_EQ(www.downloadedBytes(), 0u);
    EXPECT_EQ(www.assetBundle(), nullptr);
    EXPECT_NE(ABCache::GetAssetBundleState(url), AssetBundleState::Done);
    EXPECT_FALSE(fs::exists(Local("1000000000000000")));
    EXPECT_FALSE(fs::exists(Local("1000000000000000") + ".abtmp"));
}

TEST_F(WWWABTest, DisposeMidTransferKeepsWhatArrivedForLater) {
    std::string url = server->Url("/slow/20000");
    auto www = std::make_unique<WWWAB>(url, 0, Hash128(), true);
    www->Send();
    // Disposing before the first data would leave no BreakPoint record, as the cut at 0 bytes
    // shows, so the test waits for some to arrive.
    ASSERT_TRUE(RunUntil([&] { return www->downloadedBytes() > 0; }));
    EXPECT_GT(www->progress(), 0.0f);
    EXPECT_LT(www->progress(), 1.0f);
    EXPECT_EQ(www->error(), "");
    www->Dispose();
    // The transfer may need further frames after Dispose to end, and it then ends with an error.
    ASSERT_TRUE(RunUntil([&] { return www->isDone(); }));
    EXPECT_NE(www->error(), "");
    www.reset();
    // The checks follow the object's destruction and two more frames, so neither of them may drop
    // the record or the partial file.
    StepFrames(2);
    EXPECT_EQ(ABCache::GetAssetBundleState(url), AssetBundleState::BreakPoint);
    EXPECT_GT(fs::file_size(Local("20000") + ".abtmp"), 0u);
    EXPECT_FALSE(fs::exists(Local("20000")));
}

}  // namespace

namespace {

// A partial file that already holds every byte (a run that ended just before moving it into
// place) gets a 416 for its Range request; the bytes it holds decide what happens next.
TEST_F(WWWABTest, ARangePastTheEndOfTheBundleChecksThePartialFile) {
    std::string damaged = bundle;
    // XOR with a nonzero value always changes the byte and keeps the length, so the size still
    // looks complete and only the hash can tell.
    damaged[damaged.size() / 2] ^= 0x5a;
    struct Case {
        const char* what;
        std::string partial;
        std::string error;  // a part of it; "" for none
        int requests;
    };
    // For a bundle of N bytes the first two cases ask from N, where nothing is left to send, and
    // settle it by hashing the file. The third asks from N + 4, which no valid partial file could
    // need, and so costs a second request.
    const std::vector<Case> cases = {
        {"every byte", bundle, "", 1},
        {"every byte, one of them damaged", damaged, "content hash mismatch", 1},
        // Longer than the bundle: no use to anyone, so the bundle is fetched whole.
        {"more than the bundle", bundle + "tail", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server's count runs on through all rounds, so each round compares against its own
        // starting value.
        int before = server->FaultyRequestCount();
        SeedPartial(c.partial);
        auto www = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
        Run(*www);
        EXPECT_EQ(server->FaultyRequestCount() - before, c.requests);
        if (c.error.empty()) {
            EXPECT_EQ(www->error(), "");
            EXPECT_EQ(ReadText(Local()), bundle);
            EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::Done);
            ExpectBundleOpens(*www);
        } else {
            EXPECT_NE(www->error().find(c.error), std::string::npos) << www->error();
            EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::None);
            EXPECT_FALSE(fs::exists(Local()));
        }
        EXPECT_FALSE(fs::exists(Local() + ".abtmp"));
        www.reset();
        ABCache::RemoveAssetBundle(Url());
    }
}

// The kill comes once the last byte is in the partial file and before the response has ended, so
// the file is never moved into place: what a kill just before the rename leaves.
TEST_F(WWWABTest, APartialFileCompleteWhenTheRunWasKilledIsFinishedNextTime) {
    // A chunked body announces no length. With the stream held open after the last byte, the
    // client cannot know it has everything and keeps waiting.
    server->SetFaults({.stallAfter = static_cast<int64_t>(bundle.size()), .chunked = true});
    // Only the calling thread exists in the child; the server goes on answering from the parent.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // This engine has not talked to the network yet, so the child starts its own network thread.
        auto www = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
        www->Send();
        // Never satisfied, so the child just keeps stepping frames. Its 20 seconds outlast the
        // parent's 10, so the kill normally arrives first, and _exit ends the child without
        // returning into gtest.
        RunUntil([] { return false; }, 20);
        ::_exit(1);
    }
    // Polled before the child has created anything: file_size with an error code then gives the
    // largest value, which matches no bundle. Both conditions are needed because the record may
    // reach the index later than the bytes reach the file. State 1 is BreakPoint.
    auto whole = [&] {
        std::error_code ec;
        return fs::file_size(Local() + ".abtmp", ec) == bundle.size() &&
               ReadText(ABCache::GetMainfestFilePath()).find("\"state\":1") != std::string::npos;
    };
    auto end = SteadyClock::now() + std::chrono::seconds(10);
    while (!whole() && SteadyClock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only when a signal ended the child; one that ran out of time and left through _exit
    // fails here.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Asked again once the child is gone, so nothing can change any more; this also catches a wait
    // that timed out.
    ASSERT_TRUE(whole()) << "the killed run did not get every byte into the partial file";
    EXPECT_FALSE(fs::exists(Local()));

    server->SetFaults({});
    // The child changed only its own copy of the memory, so the parent learns of the record by
    // reading the index from disk.
    ABCache::Init();  // what the next run reads
    EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::BreakPoint);
    auto www = WWWAB::LoadFromCacheOrDownload(Url(), bundleHash, 0, false);
    Run(*www);
    EXPECT_EQ(www->error(), "");
    // The offset equals the bundle's size, one past its last byte, so the finished file can only
    // come from the bytes the killed run left.
    EXPECT_EQ(server->LastHeader("Range"), "bytes=" + std::to_string(bundle.size()) + "-");
    EXPECT_EQ(ReadText(Local()), bundle);
    EXPECT_FALSE(fs::exists(Local() + ".abtmp"));
    EXPECT_EQ(ABCache::GetAssetBundleState(Url()), AssetBundleState::Done);
    ExpectBundleOpens(*www);
}

}  // namespace
