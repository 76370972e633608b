#pragma once
// The overlay scene "ARDataDownloader": asks whether to fetch an edition's tracking data, shows the
// progress, unpacks the package and stores the chosen edition. The package is downloaded into a file
// (ARDataDownloader, with its limits) and unpacked from it on a worker thread, which only writes
// `currentProgress` and the files; every change of the panels goes through `MainThreadQueue`, one
// task per frame. The files are accepted only when they check out (ARDataManager::CheckDataFolder),
// so damaged data never counts as an edition's.
//
// A failed download or unpack brings the home panel back with `failedMessage` in `messageText`,
// so the user can try again. The close button and the back key leave at any time before the data
// is complete: the download stops, nothing is stored and the overlay goes, uncovering the screen
// it was opened from.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ar/ARDataDownloader.h"
#include "ar/FromSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class Image;
class Text;

// The statics of the overlay, kept per engine.
struct ARDataDownloaderUIState : EngineService {
    std::string SKU;
    FromSource Source = FromSource::None;
    std::function<void()> OnUIComplete;
};

class ARDataDownloaderUI : public Component {
    GLOBE_COMPONENT(ARDataDownloaderUI)
public:
    // The edition to fetch, who asked, and what runs once after completion.
    static std::string& SKU();
    static FromSource& Source();
    static std::function<void()>& OnUIComplete();

    // Opens the overlay unless it is not needed (no forcing, and the edition is built in or its
    // data exists); answers whether it opened. A code that cannot name a data folder is refused
    // (logged, false).
    static bool ShowARDataDownloaderIfNeeds(FromSource fromSource, const std::string& sku,
                                            std::function<void()> onComplete,
                                            bool forceShowDownloaderUI = false);

    static constexpr float kBuiltinDelay = 0.141f;
    // Share of the bar the download fills; the rest is the unpacking.
    static constexpr float kDownloadShare = 0.95f;
    inline static const std::string failedMessage = "下载失败，请检查网络后重试";

    // Layout settings.
    Ref<GameObject> HomePanel;
    Ref<GameObject> DownloadingPanel;
    Ref<GameObject> CompletedPanel;
    Ref<GameObject> OkToDownload;
    Ref<GameObject> OkToCompleted;
    Ref<GameObject> CloseButton;  // shown with the home and the downloading panel
    Ref<Image> Progress;
    Ref<Text> skuNameText;  // the edition's name on the home panel (optional)
    Ref<Text> messageText;  // the failure message on the home panel (optional)

    // The download's limits (ARDataDownloader): seconds without a byte, seconds for the whole
    // package, the largest package taken.
    int stallTimeout = ARDataDownloader::kStallTimeout;
    int packageTimeout = ARDataDownloader::kTimeout;
    int64_t maxPackageBytes = ARDataDownloader::kMaxPackageBytes;

    std::string saveFolder;
    float currentProgress() const { return m_shared->progress; }

    // Tasks posted from any thread; the frame step starts one per frame on this component.
    class TaskQueue {
    public:
        using Factory = std::function<Task(ARDataDownloaderUI&)>;
        void Post(Factory make);
        bool TryTake(Factory& out);
        size_t Count();

    private:
        std::mutex m_mutex;
        std::deque<Factory> m_tasks;
    };
    TaskQueue& MainThreadQueue() { return m_shared->queue; }

    void OnDownloadClick();
    void OnCompletedClick();
    // The close button and the back key.
    void OnCloseClick();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // What the network thread may reach; it outlives the component while a notification runs.
    struct Shared {
        std::atomic<float> progress{0};
        TaskQueue queue;
    };

    void ShowPanels(bool home, bool downloading, bool completed);
    void StartUnpacking(const std::string& packagePath);
    void StopWork();
    Task BuiltinDownload();
    Task ShowCompleted();
    Task BackHome(std::string why);
    static ARDataDownloaderUIState& State();

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::unique_ptr<ARDataDownloader> m_downloader;
    std::thread m_unpacker;
    bool m_busy = false;       // a download (or the built-in wait) is under way
    bool m_completed = false;  // the completion or the close button already ran
};
