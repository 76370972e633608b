/*
 * Runs coroutine tasks in step with the frame. Start runs a task up to its first wait, where the
 * awaiter files its TaskState in a wait list; ResumeFrame or ResumeEndOfFrame later takes it out
 * and hands it to Resume. The wait lists hold raw pointers counted in listed, while m_all keeps
 * the states alive, so a state may be erased only when that count is zero. Stopping destroys a
 * suspended coroutine at once but only marks a running one, which Resume destroys after its step.
 */
#include "platform/core/TaskScheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

TaskScheduler& CurrentScheduler() {
    return Engine::Current().Tasks();
}

void Task::promise_type::unhandled_exception() {
    // Rethrowing gives access to the active exception's type. Nothing escapes, so the coroutine
    // reaches its final suspension and Resume finds handle.done().
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[Task] task ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("[Task] task ended by an unknown exception");
    }
}

void TaskHandle::Stop() {
    if (!m_state || m_state->done) return;
    m_state->stopped = true;
    // A coroutine may be destroyed only while suspended, so a running task is just marked and
    // Resume destroys it after the current step.
    if (!m_state->running && m_state->handle) {
        m_state->handle.destroy();
        m_state->handle = {};
        // Ended now; the wait lists drop it when they next look at it.
        m_state->done = true;
    }
}

static TaskState* StateOf(Task::Handle h) {
    return h.promise().state;
}

void NextFrame::await_suspend(Task::Handle h) const {
    CurrentScheduler().WaitNextFrame(StateOf(h));
}

void Seconds::await_suspend(Task::Handle h) const {
    CurrentScheduler().WaitScaled(StateOf(h), Engine::Current().TimeData().time + seconds);
}

void RealSeconds::await_suspend(Task::Handle h) const {
    CurrentScheduler().WaitReal(StateOf(h), Engine::Current().RealNow() + seconds);
}

void EndOfFrame::await_suspend(Task::Handle h) const {
    CurrentScheduler().WaitEndOfFrame(StateOf(h));
}

void WaitUntil::await_suspend(Task::Handle h) const {
    SuspendOnCondition(h, condition);
}

void SuspendOnCondition(Task::Handle h, std::function<bool()> condition) {
    CurrentScheduler().WaitCondition(StateOf(h), std::move(condition));
}

bool Task::Awaiter::await_ready() {
    TaskScheduler& sched = CurrentScheduler();
    TaskState* parent = sched.Running();
    Component* owner = parent && parent->hasOwner ? parent->owner.Get() : nullptr;
    // The child takes its first step here, inside the parent's own step, which is why Running() is
    // the parent. If the child ends in that step, the parent goes on without suspending.
    started = sched.Start(owner, std::move(child));
    return started.IsDone();
}

void Task::Awaiter::await_suspend(Task::Handle h) {
    // The copied handle shares the child's state, so the condition can still read done after m_all
    // has dropped the child.
    TaskHandle child = started;
    SuspendOnCondition(h, [child] { return child.IsDone(); });
}

TaskHandle StartTask(Component* owner, Task task) {
    return CurrentScheduler().Start(owner, std::move(task));
}

void StopAllTasks(Component* owner) {
    CurrentScheduler().StopAll(owner);
}

TaskScheduler::~TaskScheduler() {
    StopAllTasks();
}

TaskHandle TaskScheduler::Start(Component* owner, Task task) {
    if (!task.Valid()) return {};
    auto state = std::make_shared<TaskState>();
    state->handle = task.Release();
    state->handle.promise().state = state.get();
    if (owner) {
        state->owner = Ref<Component>(owner);
        state->hasOwner = true;
        owner->m_hadTasks = true;
    }
    // Stored before the first step, because that step may already file a raw pointer that m_all
    // must keep valid.
    m_all.push_back(state);
    Resume(state.get());
    return TaskHandle(state);
}

bool TaskScheduler::Dead(TaskState* s) const {
    // hasOwner tells an ownerless task, which lives on, from one whose owner is gone; owner.Get()
    // is null for both.
    return s->done || s->stopped || !s->handle || (s->hasOwner && !s->owner.Get());
}

// May run again on a task that is already done. For a running task it only sets done and keeps the
// handle, which the call at the end of Resume then destroys.
void TaskScheduler::Destroy(TaskState* s) {
    if (s->handle && !s->running) {
        s->handle.destroy();
        s->handle = {};
    }
    s->done = true;
    ++m_finishedSinceSweep;
}

void TaskScheduler::Resume(TaskState* s) {
    if (Dead(s)) {
        Destroy(s);
        return;
    }
    // Saved and put back because a step can start another task, which nests a second Resume inside
    // this one.
    TaskState* prev = m_running;
    m_running = s;
    s->running = true;
    s->handle.resume();
    s->running = false;
    m_running = prev;
    if (s->handle.done() || s->stopped) Destroy(s);
}

void TaskScheduler::StopAll(Component* owner) {
    for (auto& s : m_all)
        if (s->hasOwner && !s->done && (s->owner.Get() == owner || !s->owner.Get())) {
            s->stopped = true;
            Destroy(s.get());
        }
}

void TaskScheduler::StopAllTasks() {
    for (auto& s : m_all) {
        s->stopped = true;
        Destroy(s.get());
    }
}

void TaskScheduler::WaitNextFrame(TaskState* s) {
    ++s->listed;
    m_nextFrame.push_back({s, Engine::Current().TimeData().frameCount});
}
void TaskScheduler::WaitScaled(TaskState* s, double until) {
    ++s->listed;
    m_scaled.push_back({s, until});
}
void TaskScheduler::WaitReal(TaskState* s, double until) {
    ++s->listed;
    m_real.push_back({s, until});
}
void TaskScheduler::WaitEndOfFrame(TaskState* s) {
    ++s->listed;
    m_endOfFrame.push_back(s);
}
void TaskScheduler::WaitCondition(TaskState* s, std::function<bool()> condition) {
    ++s->listed;
    s->waitCondition = std::move(condition);
    m_conditions.push_back(s);
}

void TaskScheduler::ResumeFrame(double scaledTime, double realTime) {
    int frame = Engine::Current().TimeData().frameCount;
    m_nextFrameSwap.clear();
    // Swapped out first, so a resumed task that awaits NextFrame again goes into the other list
    // and does not disturb this loop.
    std::swap(m_nextFrame, m_nextFrameSwap);
    for (const Stamped& w : m_nextFrameSwap) {
        if (w.frame >= frame) {
            m_nextFrame.push_back(w);
            continue;
        }
        --w.state->listed;
        Resume(w.state);
    }

    auto runTimed = [this](std::vector<Timed>& list, double now) {
        if (list.empty()) return;
        std::vector<Timed> waiting;
        std::vector<TaskState*> due;
        for (const Timed& t : list) {
            if (t.until > now && !Dead(t.state)) {
                waiting.push_back(t);
                continue;
            }
            --t.state->listed;
            if (Dead(t.state))
                Destroy(t.state);
            else
                due.push_back(t.state);
        }
        // The list is whole again before any task runs, so a wait that a resumed task adds to it
        // is kept for the next frame.
        list.swap(waiting);
        for (TaskState* s : due) Resume(s);
    };
    runTimed(m_scaled, scaledTime);
    runTimed(m_real, realTime);

    // Conditions come after the other waits, so a child that ends in the loops above lets its
    // parent go on in this same call.
    if (!m_conditions.empty()) {
        std::vector<TaskState*> list;
        list.swap(m_conditions);
        std::vector<TaskState*> due;
        for (TaskState* s : list) {
            if (Dead(s)) {
                --s->listed;
                Destroy(s);
            } else if (s->waitCondition && s->waitCondition()) {
                --s->listed;
                due.push_back(s);
            } else {
                m_conditions.push_back(s);
            }
        }
        // Polling is over before these tasks resume, so a parent whose child ends in this loop
        // notices it one frame later.
        for (TaskState* s : due) {
            s->waitCondition = nullptr;
            Resume(s);
        }
    }
}

void TaskScheduler::ResumeEndOfFrame() {
    m_endOfFrameSwap.clear();
    std::swap(m_endOfFrame, m_endOfFrameSwap);
    for (TaskState* s : m_endOfFrameSwap) {
        --s->listed;
        Resume(s);
    }
    m_endOfFrameSwap.clear();
    // The due lists in ResumeFrame are not counted in listed, so states are erased only here,
    // after the resume loops.
    Sweep();
}

// Drops finished tasks that no wait list still points at.
void TaskScheduler::Sweep() {
    // With 10 finished out of 30 this returns (20 < 30); with 10 out of 20 it sweeps. From 64
    // finished on it sweeps whatever the size.
    if (m_finishedSinceSweep < 64 && m_finishedSinceSweep * 2 < m_all.size()) return;
    m_finishedSinceSweep = 0;
    std::erase_if(
        m_all, [](const std::shared_ptr<TaskState>& s) { return s->done && !s->running && s->listed == 0; });
}

size_t TaskScheduler::ActiveCount() const {
    return static_cast<size_t>(std::count_if(m_all.begin(), m_all.end(), [](auto& s) { return !s->done; }));
}

std::shared_ptr<TaskState> TaskScheduler::Find(TaskState* s) const {
    for (auto& p : m_all)
        if (p.get() == s) return p;
    return nullptr;
}
