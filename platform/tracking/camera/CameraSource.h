#pragma once
// Where the AR view's pictures come from: a webcam, a video file, a folder of pictures, or none.
// Sources that read frames do so on a worker thread; the main thread takes only the newest frame
// once per frame, so a slow frame loop never lets frames pile up.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/tracking/camera/CameraFrame.h"

class CameraSource {
public:
    virtual ~CameraSource() = default;
    // True, with the newest frame swapped into `out`, when one arrived since the last call.
    virtual bool TakeLatest(CameraFrame& out) = 0;
    // The source has stopped for good (unplugged, the end of a file that does not loop).
    virtual bool ended() const = 0;
    virtual std::string description() const = 0;
};

// The hand-over slot between the worker and the main thread: one frame, the newest.
class LatestFrame {
public:
    void Put(CameraFrame&& frame);
    bool Take(CameraFrame& out);
    // Frames replaced before anyone took them.
    long dropped() const;

private:
    mutable std::mutex m_mutex;
    CameraFrame m_frame;
    bool m_fresh = false;
    long m_dropped = 0;
};

// Reads frames one after another on the worker thread.
class FrameReader {
public:
    virtual ~FrameReader() = default;
    // False when there is no next frame (the source has ended).
    virtual bool Read(CameraFrame& frame) = 0;
    // Seconds between frames; 0 when Read itself waits for the next one (a webcam).
    virtual double interval() const = 0;
};

class ThreadedCameraSource : public CameraSource {
public:
    ThreadedCameraSource(std::string description, std::unique_ptr<FrameReader> reader);
    ~ThreadedCameraSource() override;
    bool TakeLatest(CameraFrame& out) override;
    bool ended() const override { return m_ended.load(); }
    std::string description() const override { return m_description; }
    long dropped() const { return m_slot.dropped(); }

private:
    void Run();

    std::string m_description;
    std::unique_ptr<FrameReader> m_reader;
    LatestFrame m_slot;
    std::atomic<bool> m_ended{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stop = false;
    std::thread m_worker;
};

// No camera: nothing ever arrives, and it never ends.
class NoneCameraSource : public CameraSource {
public:
    bool TakeLatest(CameraFrame&) override { return false; }
    bool ended() const override { return false; }
    std::string description() const override { return "none"; }
};
