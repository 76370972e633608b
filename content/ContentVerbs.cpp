// The content verbs: which module categories are downloaded, and waiting for the downloads.
#include "content/bundles/AssetBundleManager.h"
#include "content/config/ModelVerbs.h"
#include "content/downloads/ModuleDownloader.h"
#include "platform/scenario/ScenarioRunner.h"

static std::string ExpectDownloaded(ScenarioRunner&, const std::vector<std::string>& a) {
    return ModuleDownloader::IsCategoryDownloaded(a[0]) ? "" : "'" + a[0] + "' is not downloaded";
}

static std::string ExpectNotDownloaded(ScenarioRunner&, const std::vector<std::string>& a) {
    return ModuleDownloader::IsCategoryDownloaded(a[0]) ? "'" + a[0] + "' is downloaded" : "";
}

// What still keeps the downloads busy; empty when idle.
static std::string BusyWith() {
    std::string busy;
    if (size_t operations = AssetBundles::AssetBundleManager::InProgressCount())
        busy += std::to_string(operations) + " bundle operation(s) in progress";
    if (ModuleDownloader* downloader = ModuleDownloader::Instance();
        downloader && downloader->isDownloading) {
        if (!busy.empty()) busy += ", ";
        busy += "the module downloader is downloading '" + downloader->targetCategory + "'";
    }
    return busy;
}

static std::string WaitIdle(ScenarioRunner& r, const std::vector<std::string>& a) {
    double seconds;
    if (!ScenarioRunner::ParseSeconds(a[0], seconds))
        return "expected a number of seconds, got '" + a[0] + "'";
    // Frames are paced by the wall clock so that transfers on the network thread can finish.
    if (r.RealTimeFrames(ScenarioRunner::FramesFor(seconds), [] { return BusyWith().empty(); })) return "";
    return "still busy after " + a[0] + " s: " + BusyWith();
}

void RegisterContentVerbs() {
    ScenarioRunner::Register("expect downloaded", {1, 1, "expect downloaded CATEGORY", ExpectDownloaded});
    ScenarioRunner::Register("expect not-downloaded",
                             {1, 1, "expect not-downloaded CATEGORY", ExpectNotDownloaded});
    ScenarioRunner::Register("wait-idle", {1, 1, "wait-idle SECONDS", WaitIdle});
    RegisterModelVerbs();
}
