#pragma once
// Keeps every suspended task and resumes it at its point of the frame.
#include <vector>

#include "platform/core/Task.h"

class TaskScheduler {
public:
    ~TaskScheduler();

    TaskHandle Start(Component* owner, Task task);
    void StopAll(Component* owner);
    void StopAllTasks();

    // Called by the awaiters of the current task.
    void WaitNextFrame(TaskState* s);
    void WaitScaled(TaskState* s, double untilTime);
    void WaitReal(TaskState* s, double untilRealTime);
    void WaitEndOfFrame(TaskState* s);
    void WaitCondition(TaskState* s, std::function<bool()> condition);

    // Frame phases.
    void ResumeFrame(double scaledTime, double realTime);
    void ResumeEndOfFrame();
    size_t ActiveCount() const;

    TaskState* Running() const { return m_running; }
    std::shared_ptr<TaskState> Find(TaskState* s) const;

private:
    struct Timed {
        TaskState* state;
        double until;
    };
    // A NextFrame wait remembers the frame it was made in, so a task that waits during Update is
    // not resumed by the same frame's task phase.
    struct Stamped {
        TaskState* state;
        int frame;
    };
    void Resume(TaskState* s);
    bool Dead(TaskState* s) const;
    void Destroy(TaskState* s);
    void Sweep();

    std::vector<std::shared_ptr<TaskState>> m_all;
    std::vector<Stamped> m_nextFrame, m_nextFrameSwap;
    std::vector<Timed> m_scaled, m_real;
    std::vector<TaskState*> m_endOfFrame, m_endOfFrameSwap;
    std::vector<TaskState*> m_conditions;
    TaskState* m_running = nullptr;
    size_t m_finishedSinceSweep = 0;
};
