/*
 * Runs the overlay from the request for an edition to the choice of the finished data. The opening
 * call stores the edition code, the caller and the callback in per-engine state before it asks for
 * the scene, because the new component reads them from there. A press on download starts either a
 * short wait for a built-in edition or a transfer followed by unpacking on a worker thread. The
 * worker reports through a shared block holding the progress value and a task queue, and the frame
 * step turns one queued task at a time into a panel change. Closing and completing exclude each
 * other through one flag.
 */
#include "ar/ARDataDownloaderUI.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "app/Constants.h"
#include "app/PathManager.h"
#include "app/SceneListManager.h"
#include "ar/ARDataDownloader.h"
#include "ar/ARDataManager.h"
#include "ar/UnPacker.h"
#include "framework/ButtonController.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The three limits are registered beside the panels and texts, so a layout can replace the
// defaults that the header takes from ARDataDownloader.
GLOBE_REGISTER(ARDataDownloaderUI, [](auto& t) {
    t.Field("HomePanel", &ARDataDownloaderUI::HomePanel);
    t.Field("DownloadingPanel", &ARDataDownloaderUI::DownloadingPanel);
    t.Field("CompletedPanel", &ARDataDownloaderUI::CompletedPanel);
    t.Field("OkToDownload", &ARDataDownloaderUI::OkToDownload);
    t.Field("OkToCompleted", &ARDataDownloaderUI::OkToCompleted);
    t.Field("CloseButton", &ARDataDownloaderUI::CloseButton);
    t.Field("Progress", &ARDataDownloaderUI::Progress);
    t.Field("skuNameText", &ARDataDownloaderUI::skuNameText);
    t.Field("messageText", &ARDataDownloaderUI::messageText);
    t.Field("stallTimeout", &ARDataDownloaderUI::stallTimeout);
    t.Field("packageTimeout", &ARDataDownloaderUI::packageTimeout);
    t.Field("maxPackageBytes", &ARDataDownloaderUI::maxPackageBytes);
});

namespace {

// A code as the log can show it: a NUL would cut the line short.
std::string Printable(const std::string& sku) {
    std::string out;
    // The three characters M, 7 and NUL come out as the four characters M7\0; everything else
    // passes unchanged.
    for (char c : sku) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
}

// The quotes around the code keep an empty one visible in the log, as ''.
void LogRefused(const std::string& sku) {
    Debug::LogError("[ARDataDownloaderUI] edition code '" + Printable(sku) +
                    "' refused: it cannot name a folder inside the data folder");
}

}  // namespace

// ---- statics (per engine) ----

ARDataDownloaderUIState& ARDataDownloaderUI::State() {
    return Engine::Current().Service<ARDataDownloaderUIState>();
}

std::string& ARDataDownloaderUI::SKU() {
    return State().SKU;
}
FromSource& ARDataDownloaderUI::Source() {
    return State().Source;
}
std::function<void()>& ARDataDownloaderUI::OnUIComplete() {
    return State().OnUIComplete;
}

bool ARDataDownloaderUI::ShowARDataDownloaderIfNeeds(FromSource fromSource, const std::string& sku,
                                                     std::function<void()> onComplete,
                                                     bool forceShowDownloaderUI) {
    // Comes before the forcing and the existence checks, so even a forced call cannot open the
    // overlay with a code that is no folder name. Nothing is stored on this path, and the state of
    // an earlier opening stays as it was.
    if (!ARDataManager::IsSafeSku(sku)) {
        LogRefused(sku);
        return false;
    }
    if (!forceShowDownloaderUI && (ARDataManager::IsBuiltInSKU(sku) || ARDataManager::IsSkuDataExists(sku)))
        return false;
    // Stored before the scene is asked for: Awake takes the code from here to make the folder and
    // show the name.
    SKU() = sku;
    OnUIComplete() = std::move(onComplete);
    Source() = fromSource;
    SceneListManager::SceneToAdditive(Constants::SCENE_AR_DATA_DOWNLOADER);
    return true;
}

// ---- the queue the network thread posts to ----

void ARDataDownloaderUI::TaskQueue::Post(Factory make) {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(make));
}

bool ARDataDownloaderUI::TaskQueue::TryTake(Factory& out) {
    std::lock_guard lock(m_mutex);
    if (m_tasks.empty()) return false;
    // The task is moved out and the lock released on return, so it is started outside the lock and
    // may post further tasks itself.
    out = std::move(m_tasks.front());
    m_tasks.pop_front();
    return true;
}

size_t ARDataDownloaderUI::TaskQueue::Count() {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

// ---- the overlay ----

void ARDataDownloaderUI::Awake() {
    m_shared->progress = 0;
    const std::string& sku = SKU();
    saveFolder = ARDataManager::GetStorageFolder(sku);
    // An empty folder name is the answer for a code that cannot name one. The panels still come
    // up, and OnDownloadClick refuses the same code again.
    if (saveFolder.empty())
        LogRefused(sku);
    else if (!PathManager::CreateDirectory(saveFolder))
        Debug::LogError("[ARDataDownloaderUI] cannot make the folder " + saveFolder);
    if (Image* bar = Progress.Get()) bar->set_fillAmount(0);
    ShowPanels(true, false, false);
    if (Text* name = skuNameText.Get()) name->text = ARDataManager::GetSkuName(sku);
    if (Text* message = messageText.Get()) message->text = "";
}

void ARDataDownloaderUI::Start() {
    ButtonController* buttons = GetComponent<ButtonController>();
    if (!buttons) return;
    // The handlers hold a Ref and ask it on each press, so a press that arrives after the
    // component has gone does nothing.
    Ref<ARDataDownloaderUI> self(this);
    auto bind = [buttons](const Ref<GameObject>& button, const char* name, std::function<void()> handler) {
        auto callback = [handler = std::move(handler)](GameObject*) { handler(); };
        // A button set in the layout is bound as an object; without one the binding falls back to
        // the object's name.
        if (GameObject* go = button.Get())
            buttons->RegisterListenEvent(go, callback);
        else
            buttons->RegisterListenEvent(name, callback);
    };
    bind(OkToCompleted, "OkToCompleted", [self] {
        if (ARDataDownloaderUI* ui = self.Get()) ui->OnCompletedClick();
    });
    bind(OkToDownload, "OkToDownload", [self] {
        if (ARDataDownloaderUI* ui = self.Get()) ui->OnDownloadClick();
    });
    bind(CloseButton, "CloseButton", [self] {
        if (ARDataDownloaderUI* ui = self.Get()) ui->OnCloseClick();
    });
}

void ARDataDownloaderUI::Update() {
    // Leaving comes first and ends the frame step, so neither the downloader nor a queued task
    // goes on working in the frame that closes the overlay.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        OnCloseClick();
        return;
    }
    // Runs before the bar is set, so progress reported in this frame is also drawn in it.
    if (m_downloader) m_downloader->Update();
    if (Image* bar = Progress.Get()) bar->set_fillAmount(m_shared->progress);
    TaskQueue::Factory next;
    // Started only after the downloader's Update has returned, since ShowCompleted and BackHome
    // destroy the downloader.
    if (m_shared->queue.TryTake(next)) StartTask(next(*this));
}

void ARDataDownloaderUI::OnDestroy() {
    StopWork();
}

void ARDataDownloaderUI::StopWork() {
    // Cancels the transfer, and waits for an unpacking under way: it writes beside the data folder.
    m_downloader.reset();
    // A std::thread that is destroyed while still joinable ends the program, so the join is needed
    // even when the worker has long finished.
    if (m_unpacker.joinable()) m_unpacker.join();
}

void ARDataDownloaderUI::ShowPanels(bool home, bool downloading, bool completed) {
    if (GameObject* panel = HomePanel.Get()) panel->SetActive(home);
    if (GameObject* panel = DownloadingPanel.Get()) panel->SetActive(downloading);
    if (GameObject* panel = CompletedPanel.Get()) panel->SetActive(completed);
    // Once the data is there the way on is the completion button.
    if (GameObject* close = CloseButton.Get()) close->SetActive(!completed);
}

void ARDataDownloaderUI::OnDownloadClick() {
    const std::string sku = SKU();
    // A second press while the press animation of the first still ran.
    if (m_busy || sku.empty()) return;
    // SKU() hands out a writable reference, so the code may have changed since the opening; it is
    // checked again before it becomes part of an address and a file path.
    if (!ARDataManager::IsSafeSku(sku)) {
        LogRefused(sku);
        return;
    }
    if (Text* message = messageText.Get()) message->text = "";
    // Cleared again only by BackHome. After a success it stays set, which keeps a second download
    // from starting in this overlay.
    m_busy = true;
    if (ARDataManager::IsBuiltInSKU(sku)) {
        ShowPanels(false, true, false);
        StartTask(BuiltinDownload());
        return;
    }

    const std::string url = Constants::AR_DATA_URL() + "/" + sku + ".k";
    std::shared_ptr<Shared> shared = m_shared;
    m_downloader = std::make_unique<ARDataDownloader>(url, ARDataManager::GetPackageDownloadPath(sku));
    m_downloader->stallTimeout = stallTimeout;
    m_downloader->timeout = packageTimeout;
    m_downloader->maxBytes = maxPackageBytes;
    // A transfer that is half done (0.5) shows as 0.475 and a whole one as 0.95; the worker writes
    // the final 1 after unpacking.
    m_downloader->OnDownloading = [shared](float v) { shared->progress = v * kDownloadShare; };
    Ref<ARDataDownloaderUI> self(this);
    m_downloader->OnDownloaded = [self](const std::string& packagePath) {
        if (ARDataDownloaderUI* ui = self.Get()) ui->StartUnpacking(packagePath);
    };
    // Runs inside the downloader's own Update, so it only posts: BackHome resets m_downloader and
    // would otherwise destroy the object whose method is still running.
    m_downloader->OnFailed = [shared, url](const std::string& error) {
        std::string why = "download of " + url + " failed: " + error;
        shared->queue.Post([why](ARDataDownloaderUI& ui) { return ui.BackHome(why); });
    };
    m_downloader->Download();
    ShowPanels(false, true, false);
}

void ARDataDownloaderUI::StartUnpacking(const std::string& packagePath) {
    // The worker gets copies and the shared block, never the component itself.
    std::shared_ptr<Shared> shared = m_shared;
    const std::string folder = saveFolder;
    const std::string url = m_downloader ? m_downloader->url : std::string();
    // The thread of an earlier failed attempt stays joinable after its function has returned, and
    // assigning over a joinable thread would end the program.
    if (m_unpacker.joinable()) m_unpacker.join();
    // Off the main thread: a large package takes a while, and the frames go on meanwhile.
    m_unpacker = std::thread([shared, folder, url, packagePath] {
        std::string error;
        bool unpacked = UnPacker::UnpackFile(packagePath, folder, &error, &ARDataManager::CheckDataFolder);
        std::error_code ec;
        // The package goes whether or not it unpacked. The error_code form is used because an
        // exception leaving a thread function would end the program.
        std::filesystem::remove(packagePath, ec);
        if (unpacked) {
            shared->progress = 1;
            shared->queue.Post([](ARDataDownloaderUI& ui) { return ui.ShowCompleted(); });
            return;
        }
        std::string why = "package " + url + " cannot be unpacked: " + error;
        // The clearing happens on the main thread, when Update calls this factory, and so before
        // the home panel returns.
        shared->queue.Post([why](ARDataDownloaderUI& ui) {
            ARDataManager::TryClearSkuData(ui.SKU());
            return ui.BackHome(why);
        });
    });
}

Task ARDataDownloaderUI::BuiltinDownload() {
    // The dataset is inside the app: a short stay on the progress panel, no network.
    co_await Seconds{kBuiltinDelay};
    m_shared->progress = 1;
    ShowPanels(false, false, true);
}

Task ARDataDownloaderUI::ShowCompleted() {
    m_downloader.reset();
    ShowPanels(false, false, true);
    co_return;
}

// The reason is taken by value, so the coroutine owns its copy and does not depend on the factory,
// a local of Update.
Task ARDataDownloaderUI::BackHome(std::string why) {
    Debug::LogError("[ARDataDownloaderUI] " + why);
    m_downloader.reset();
    m_busy = false;
    m_shared->progress = 0;
    ShowPanels(true, false, false);
    if (Text* message = messageText.Get()) message->text = failedMessage;
    co_return;
}

void ARDataDownloaderUI::OnCloseClick() {
    if (m_completed) return;
    // Covers the time between the end of the work and the press on the completion button, when
    // m_completed is still false.
    if (GameObject* panel = CompletedPanel.Get(); panel && panel->activeSelf()) return;
    m_completed = true;
    // Has to precede the removals below, or the worker could still be writing the files they take
    // away.
    StopWork();
    const std::string sku = SKU();
    std::error_code ec;
    std::filesystem::remove(ARDataManager::GetPackageDownloadPath(sku), ec);
    // The folder made on opening, unless data was there before.
    ARDataManager::TryClearSkuData(sku);
    OnUIComplete() = nullptr;
    SceneListManager::UnloadSceneAsync(Constants::SCENE_AR_DATA_DOWNLOADER);
}

void ARDataDownloaderUI::OnCompletedClick() {
    if (m_completed) return;
    m_completed = true;
    const std::string sku = SKU();
    // Main stores the edition and uncovers the screen below, Active stores it and changes to the
    // download manager. None stores nothing and leaves the overlay open.
    switch (Source()) {
        case FromSource::Main:
            PlayerPrefs::SetString(Constants::EARTHTYPE, sku);
            SceneListManager::UnloadSceneAsync(Constants::SCENE_AR_DATA_DOWNLOADER);
            break;
        case FromSource::Active:
            PlayerPrefs::SetString(Constants::EARTHTYPE, sku);
            SceneListManager::SceneTo(Constants::SCENE_DOWNLOAD_MANAGER);
            break;
        case FromSource::None:
            break;
    }
    // Moved out and cleared before the call, so a callback that opens the overlay again can store
    // a new callback without losing it here. The explicit nullptr is needed because a moved-from
    // std::function has an unspecified content.
    std::function<void()> callback = std::move(OnUIComplete());
    OnUIComplete() = nullptr;
    if (callback) callback();
}
