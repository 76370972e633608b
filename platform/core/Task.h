#pragma once
// Frame-stepped tasks as C++20 coroutines.
//
//   Task Blink(Image* img) {
//       co_await Seconds{0.5f};          // scaled game time
//       co_await NextFrame{};
//       co_await someOperation;          // anything with IsDone()
//       co_await OtherTask();            // runs as a child on the same owner
//   }
//   StartTask(owner, Blink(img));
//
// A task runs at once until its first suspension; after that the frame loop resumes it (never an
// awaiter inline) in the tasks phase, or after rendering for EndOfFrame. A task ends when its body
// returns, when its owner is destroyed, or when the owner's tasks are stopped.
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Ref.h"

class Component;
struct TaskState;
class TaskScheduler;

class Task {
public:
    struct promise_type {
        TaskState* state = nullptr;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Task() {
        if (m_handle) m_handle.destroy();
    }
    Handle Release() { return std::exchange(m_handle, {}); }
    bool Valid() const { return static_cast<bool>(m_handle); }

    // Awaiting an unstarted task starts it on the awaiting task's owner and waits for its end.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle m_handle;
};

struct TaskState {
    Task::Handle handle;
    Ref<Component> owner;
    bool hasOwner = false;
    bool done = false;
    bool stopped = false;
    bool running = false;
    int listed = 0;                       // how many wait lists hold this task
    std::function<bool()> waitCondition;  // set while waiting on an operation or a task
};

// A started task: tells whether it has ended and can stop it.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> s) : m_state(std::move(s)) {}
    bool IsDone() const { return !m_state || m_state->done; }
    void Stop();
    bool Valid() const { return static_cast<bool>(m_state); }
    bool operator==(const TaskHandle& o) const { return m_state == o.m_state; }

private:
    std::shared_ptr<TaskState> m_state;
};

TaskScheduler& CurrentScheduler();

// Waits until the next frame's tasks phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time.
struct Seconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time (unaffected by the time scale).
struct RealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits until rendering of this frame is done.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits until a condition holds; checked once per frame in the tasks phase.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

void SuspendOnCondition(Task::Handle h, std::function<bool()> condition);

template <class T>
concept Awaitable_Operation = requires(T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

// co_await on anything with IsDone(): an operation (pointer, shared pointer or value) or a TaskHandle.
template <class Op>
struct OperationAwaiter {
    Op op;
    bool await_ready() const { return Done(); }
    void await_suspend(Task::Handle h) {
        auto copy = op;
        SuspendOnCondition(h, [copy]() mutable { return OperationAwaiter{copy}.Done(); });
    }
    void await_resume() const noexcept {}
    bool Done() const {
        if constexpr (requires { op->IsDone(); })
            return !op || op->IsDone();
        else
            return op.IsDone();
    }
};

template <class T>
requires Awaitable_Operation<T> OperationAwaiter<T>
operator co_await(const T& op) {
    return {op};
}
template <class T>
requires Awaitable_Operation<T> OperationAwaiter<std::shared_ptr<T>>
operator co_await(const std::shared_ptr<T>& op) {
    return {op};
}

struct Task::Awaiter {
    Task child;
    TaskHandle started;
    bool await_ready();
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
inline Task::Awaiter Task::operator co_await() && {
    return Awaiter{std::move(*this), {}};
}

// Starts a task on an owner component (or ownerless when owner is null: it then lives until it
// ends or the engine goes away).
TaskHandle StartTask(Component* owner, Task task);
void StopAllTasks(Component* owner);
