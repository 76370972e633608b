#include "platform/tracking/camera/CameraSource.h"

#include <chrono>

void LatestFrame::Put(CameraFrame&& frame) {
    std::lock_guard lock(m_mutex);
    if (m_fresh) ++m_dropped;
    // Swapping keeps the buffers of an untaken frame for the next read instead of freeing them.
    std::swap(m_frame, frame);
    m_fresh = true;
}

bool LatestFrame::Take(CameraFrame& out) {
    std::lock_guard lock(m_mutex);
    if (!m_fresh) return false;
    std::swap(m_frame, out);
    m_fresh = false;
    return true;
}

long LatestFrame::dropped() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

ThreadedCameraSource::ThreadedCameraSource(std::string description, std::unique_ptr<FrameReader> reader)
    : m_description(std::move(description)), m_reader(std::move(reader)) {
    m_worker = std::thread([this] { Run(); });
}

ThreadedCameraSource::~ThreadedCameraSource() {
    {
        std::lock_guard lock(m_stopMutex);
        m_stop = true;
    }
    m_stopSignal.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

bool ThreadedCameraSource::TakeLatest(CameraFrame& out) {
    return m_slot.Take(out);
}

void ThreadedCameraSource::Run() {
    using Clock = std::chrono::steady_clock;
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_reader->interval()));
    auto next = Clock::now();
    CameraFrame frame;
    while (true) {
        {
            std::lock_guard lock(m_stopMutex);
            if (m_stop) return;
        }
        if (!m_reader->Read(frame)) {
            m_ended = true;
            return;
        }
        m_slot.Put(std::move(frame));
        if (step.count() <= 0) continue;
        // Paced by a schedule, not by sleeps after each read, so the rate holds however long a read takes.
        next += step;
        std::unique_lock lock(m_stopMutex);
        if (m_stopSignal.wait_until(lock, next, [this] { return m_stop; })) return;
    }
}
