// Frame-stepped tasks: where in the frame each kind of wait resumes, scaled and real time, awaiting
// operations and other tasks, and how tasks end with their owner.
#include "platform/core/Task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "testing/EngineFixture.h"

namespace {

struct Journal : EngineService {
    std::vector<std::string> lines;
};

void Note(const std::string& line) {
    Engine::Current().Service<Journal>().lines.push_back(line);
}

// Notes its Update and LateUpdate, and can run a hook in Update (to start tasks there).
class Stage : public Component {
public:
    void Update() override {
        Note("Update");
        // Calls a copy, because the hook may clear onUpdate while it runs and would otherwise
        // destroy the function being executed.
        if (auto hook = onUpdate) hook();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    std::function<void()> onUpdate;
};

// Counts live instances, to see that a task's locals are destroyed with it.
struct Local {
    // Tasks that hold a Local write to this counter when they are destroyed, so the int must
    // outlive them.
    explicit Local(int& live) : live(live) { ++live; }
    ~Local() { --live; }
    int& live;
};

struct Flag {
    bool done = false;
    bool IsDone() const { return done; }
};

// Takes frames + 1 steps: with 2 and "t" it notes t0, then t1, then "t end", with a wait between
// them. The tag is passed by value so that the coroutine keeps its own copy across the waits.
Task NoteEachFrame(int frames, std::string tag) {
    for (int i = 0; i < frames; ++i) {
        Note(tag + std::to_string(i));
        co_await NextFrame{};
    }
    Note(tag + " end");
}

Task NoteAtEndOfFrame() {
    co_await EndOfFrame{};
    Note("EndOfFrame");
}

// Writes through the reference when the wait ends, so the caller's bool must live until the task
// has ended or been stopped.
Task WaitScaled(float seconds, bool& done) {
    co_await Seconds{seconds};
    done = true;
}

Task WaitReal(float seconds, bool& done) {
    co_await RealSeconds{seconds};
    done = true;
}

// Never returns, so live goes down only when the suspended coroutine itself is destroyed.
Task HoldLocalForever(int& live) {
    Local local(live);
    for (;;) co_await NextFrame{};
}

Task Child(int& steps, std::vector<Component*>& owners) {
    // Resume sets the running task before each step, so this reads the child's own state and not
    // that of the awaiting parent.
    owners.push_back(CurrentScheduler().Running()->owner.Get());
    co_await NextFrame{};
    ++steps;
    co_await NextFrame{};
    ++steps;
}

Task Parent(int& steps, bool& after, std::vector<Component*>& owners) {
    co_await Child(steps, owners);
    after = true;
}

// The shared pointer is copied into the wait condition, so the flag stays alive while it is
// polled.
Task AwaitFlag(std::shared_ptr<Flag> flag, bool& done) {
    co_await flag;
    done = true;
}

Task Finished() {
    // The co_return makes this a coroutine; it ends in its very first step, before any wait.
    co_return;
}

Task AwaitFinishedChild(bool& done) {
    co_await Finished();
    done = true;
}

}  // namespace

class TaskTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stage = GameObject::Create("stage")->AddComponent<Stage>();
        // One frame is run and its notes thrown away, so each test begins with an empty journal.
        StepFrames(1);
        Take();
    }

    // Joins the notes with spaces and clears them, so each call shows only what happened since the
    // last one.
    std::string Take() {
        auto& lines = engine->Service<Journal>().lines;
        std::string out;
        for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
        lines.clear();
        return out;
    }

    // Starts a task from inside the next frame's Update, then runs `frames` frames in all.
    void StartInUpdate(std::function<Task()> make, int frames = 1) {
        // The hook removes itself after one run; otherwise every further frame would start another
        // task.
        stage->onUpdate = [this, make] {
            stage->StartTask(make());
            stage->onUpdate = nullptr;
        };
        StepFrames(frames);
    }

    Stage* stage = nullptr;
};

TEST_F(TaskTest, RunsAtOnceUntilItsFirstWait) {
    // Started between frames, the wait carries the number of the frame already finished, so the
    // very next tasks phase resumes it, between Update and LateUpdate.
    stage->StartTask(NoteEachFrame(2, "t"));
    EXPECT_EQ(Take(), "t0");
    StepFrames(1);
    EXPECT_EQ(Take(), "Update t1 LateUpdate");
    StepFrames(1);
    EXPECT_EQ(Take(), "Update t end LateUpdate");
}

TEST_F(TaskTest, NextFrameResumesInTheNextFramesTaskPhase) {
    // Here the wait is made during Update and carries that frame's own number. The tasks phase of
    // the same frame must pass it over, so t1 is missing from the first journal.
    StartInUpdate([] { return NoteEachFrame(2, "t"); });
    EXPECT_EQ(Take(), "Update t0 LateUpdate");
    StepFrames(1);
    EXPECT_EQ(Take(), "Update t1 LateUpdate");
    StepFrames(1);
    EXPECT_EQ(Take(), "Update t end LateUpdate");
}

TEST_F(TaskTest, EndOfFrameResumesAfterLateUpdate) {
    // Unlike NextFrame, a wait made during Update ends in the same frame.
    StartInUpdate([] { return NoteAtEndOfFrame(); });
    EXPECT_EQ(Take(), "Update LateUpdate EndOfFrame");

    int frameAtEnd = 0;
    engine->AddFrameHook(FramePhase::Render, [] { Note("Render"); });
    // The lambda captures nothing and takes its data as parameters: these are stored in the
    // coroutine, while the closure is gone once this statement ends and the task still has to
    // resume.
    stage->StartTask([](int& frame) -> Task {
        co_await EndOfFrame{};
        Note("EndOfFrame");
        frame = Time::frameCount();
    }(frameAtEnd));
    StepFrames(1);
    EXPECT_EQ(Take(), "Update LateUpdate Render EndOfFrame");
    EXPECT_EQ(frameAtEnd, Time::frameCount());
}

// Each case waits for one scaled second and steps just short of it or just past it: at scale 2,
// 0.45 s gives 0.9 and 0.55 s gives 1.1; at scale 0.5, 1.9 s gives 0.95 and 2.1 s gives 1.05. At
// scale 0 the wait never ends.
TEST_F(TaskTest, SecondsFollowScaledTime) {
    struct Case {
        float timeScale;
        double runFor;  // seconds of real time stepped
        bool expectDone;
    } cases[] = {
        {1, 0.9, false}, {1, 1.05, true},    {2, 0.45, false},  {2, 0.55, true},
        {0, 5, false},   {0.5f, 1.9, false}, {0.5f, 2.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("timeScale " + std::to_string(c.timeScale) + " for " + std::to_string(c.runFor) + " s");
        Time::set_timeScale(c.timeScale);
        bool done = false;
        stage->StartTask(WaitScaled(1.0f, done));
        StepSeconds(c.runFor);
        EXPECT_EQ(done, c.expectDone);
        // Cases that do not finish leave a task holding a reference to done, which goes out of
        // scope here, so it must be stopped first.
        stage->StopAllTasks();
    }
}

TEST_F(TaskTest, RealSecondsIgnoreTheTimeScale) {
    // If the scale mattered, scale 0 would never finish and scale 3 would be done after about 0.17
    // s, before the first check.
    for (float scale : {0.0f, 1.0f, 3.0f}) {
        SCOPED_TRACE("timeScale " + std::to_string(scale));
        Time::set_timeScale(scale);
        bool done = false;
        stage->StartTask(WaitReal(0.5f, done));
        // 0.45 s falls short of the 0.5 s wait, and the further 0.1 s takes it past.
        StepSeconds(0.45);
        EXPECT_FALSE(done);
        StepSeconds(0.1);
        EXPECT_TRUE(done);
    }
}

TEST_F(TaskTest, AwaitsAnOperationUntilItIsDone) {
    auto flag = std::make_shared<Flag>();
    bool done = false;
    stage->StartTask(AwaitFlag(flag, done));
    StepFrames(3);
    EXPECT_FALSE(done);
    flag->done = true;
    EXPECT_FALSE(done) << "an awaiter never resumes inline";
    StepFrames(1);
    EXPECT_TRUE(done);

    // Already done: no wait at all.
    bool immediate = false;
    // await_ready is already true, so the task runs to its end inside StartTask.
    stage->StartTask(AwaitFlag(flag, immediate));
    EXPECT_TRUE(immediate);

    // WaitUntil polls its condition once a frame.
    int polls = 0;
    bool waited = false;
    stage->StartTask([](int& polls, bool& waited) -> Task {
        co_await WaitUntil{[&polls] { return ++polls >= 3; }};
        waited = true;
    }(polls, waited));
    // The start has polled once through await_ready, so these two frames make polls 2 and 3, and
    // the third one ends the wait.
    StepFrames(1);
    EXPECT_FALSE(waited);
    StepFrames(1);
    EXPECT_TRUE(waited);
}

TEST_F(TaskTest, AwaitingATaskRunsItAsAChildOnTheSameOwner) {
    int steps = 0;
    bool after = false;
    std::vector<Component*> owners;
    TaskHandle parent = stage->StartTask(Parent(steps, after, owners));
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(owners[0], stage);
    // The parent waiting on its child and the child waiting for a frame are two separate tasks.
    EXPECT_EQ(engine->Tasks().ActiveCount(), 2u);
    StepFrames(1);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(after);
    // The child's NextFrame wait is handled before conditions are polled, so both tasks finish
    // within one tasks phase.
    StepFrames(1);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(after) << "the parent goes on in the frame its child ends";
    EXPECT_TRUE(parent.IsDone());
    EXPECT_EQ(engine->Tasks().ActiveCount(), 0u);

    // A child that ends before its first wait does not hold the parent a frame.
    bool done = false;
    stage->StartTask(AwaitFinishedChild(done));
    EXPECT_TRUE(done);

    // Destroying the owner ends the parent and the child together.
    steps = 0;
    after = false;
    // The child's first step only records its owner; steps would grow after its first wait, so
    // zero shows that it was never resumed.
    stage->StartTask(Parent(steps, after, owners));
    Object::DestroyImmediate(stage->gameObject());
    StepFrames(3);
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(after);
    EXPECT_EQ(engine->Tasks().ActiveCount(), 0u);
}

TEST_F(TaskTest, DestroyingTheOwnerEndsItsTasksAndFreesTheirLocals) {
    int live = 0;
    TaskHandle h = stage->StartTask(HoldLocalForever(live));
    // Another owner's task is not touched.
    Stage* other = GameObject::Create("other")->AddComponent<Stage>();
    // Both tasks share one counter, so live falling from 2 to 1 below shows that exactly one of
    // them ended.
    other->StartTask(HoldLocalForever(live));
    StepFrames(2);
    EXPECT_EQ(live, 2);
    EXPECT_FALSE(h.IsDone());

    Object::Destroy(stage->gameObject());
    EXPECT_EQ(live, 2) << "deferred destroy: still running this frame";
    StepFrames(1);
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(engine->Tasks().ActiveCount(), 1u);

    // A task that destroys its own owner is ended after that step.
    other->StartTask([](Stage* owner, int& live) -> Task {
        Local local(live);
        co_await NextFrame{};
        // The running coroutine cannot be destroyed under itself, so the task still gets as far as
        // its next co_await and keeps its Local until then.
        Object::DestroyImmediate(owner->gameObject());
        co_await NextFrame{};
        ADD_FAILURE() << "ran after its owner was destroyed";
    }(other, live));
    EXPECT_EQ(live, 2);
    StepFrames(2);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(engine->Tasks().ActiveCount(), 0u);
}

TEST_F(TaskTest, StoppingEndsTasksAtOnce) {
    int live = 0;
    TaskHandle a = stage->StartTask(HoldLocalForever(live));
    TaskHandle b = stage->StartTask(HoldLocalForever(live));
    EXPECT_EQ(live, 2);

    // No frame is stepped before the checks: the suspended coroutine is destroyed, and its Local
    // with it, inside the call.
    a.Stop();
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(a.IsDone());
    EXPECT_FALSE(b.IsDone());

    stage->StopAllTasks();
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(b.IsDone());
    // The wait lists still hold entries for the two ended tasks; these frames make the scheduler
    // meet them and drop them without resuming.
    StepFrames(2);
    EXPECT_EQ(engine->Tasks().ActiveCount(), 0u);

    // A stopped task whose wait comes due later is not resumed.
    bool done = false;
    TaskHandle timed = stage->StartTask(WaitScaled(0.1f, done));
    timed.Stop();
    // Goes well past the 0.1 s wait, so the entry of the stopped task has come due.
    StepSeconds(0.5);
    EXPECT_FALSE(done);
}

TEST_F(TaskTest, TaskCanStopItself) {
    int live = 0;
    auto handle = std::make_shared<TaskHandle>();
    bool afterStop = false;
    *handle = stage->StartTask([](std::shared_ptr<TaskHandle> self, int& live, bool& afterStop) -> Task {
        Local local(live);
        // This wait is needed because the first step runs before StartTask returns, when *self is
        // still empty and Stop would do nothing.
        co_await NextFrame{};
        // Only marks the running task; its Local lives until the next co_await suspends and Resume
        // destroys the coroutine.
        self->Stop();
        co_await NextFrame{};
        afterStop = true;
    }(handle, live, afterStop));
    EXPECT_EQ(live, 1);
    StepFrames(3);
    EXPECT_FALSE(afterStop);
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(handle->IsDone());

    // The same through the owner's StopAllTasks.
    stage->StartTask([](Stage* owner, int& live, bool& afterStop) -> Task {
        Local local(live);
        co_await NextFrame{};
        owner->StopAllTasks();
        co_await NextFrame{};
        afterStop = true;
    }(stage, live, afterStop));
    StepFrames(3);
    EXPECT_FALSE(afterStop);
    EXPECT_EQ(live, 0);
}

TEST_F(TaskTest, ExceptionEndsTheTaskAndIsLogged) {
    stage->StartTask([]() -> Task {
        co_await NextFrame{};
        // Thrown after a wait, so it happens while the scheduler resumes the task and not inside
        // StartTask. The frame loop must carry on regardless.
        throw std::runtime_error("boom");
    }());
    StepFrames(2);
    EXPECT_EQ(engine->Tasks().ActiveCount(), 0u);
    bool logged = false;
    // Searches for a part of the line, since the logged message puts its own prefix before the
    // exception text.
    for (auto& line : engine->Log().recent) logged |= line.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(TaskTest, TenThousandTasksComeAndGoWithoutLeaking) {
    int live = 0;
    std::vector<Stage*> owners;
    for (int i = 0; i < 10; ++i)
        owners.push_back(GameObject::Create("o" + std::to_string(i))->AddComponent<Stage>());
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 10000; ++i) {
            // Every third task is ownerless, 3334 of the 10000; the others are spread over the ten
            // owners.
            Component* owner = i % 3 == 0 ? nullptr : owners[i % owners.size()];
            StartTask(owner, [](int& live, int frames) -> Task {
                Local local(live);
                for (int f = 0; f < frames; ++f) co_await NextFrame{};
                co_await Seconds{0.01f};
            }(live, i % 4));
        }
        EXPECT_EQ(live, 10000);
        EXPECT_EQ(engine->Tasks().ActiveCount(), 10000u);
        // The longest tasks wait three frames and then 0.01 s, which is less than one 1/60 s
        // frame, so they end in the fourth.
        StepFrames(6);
        EXPECT_EQ(live, 0);
        EXPECT_EQ(engine->Tasks().ActiveCount(), 0u);
    }

    // Tasks still waiting when their owners go.
    for (int i = 0; i < 10000; ++i) owners[i % owners.size()]->StartTask(HoldLocalForever(live));
    StepFrames(1);
    // The destroy is deferred, so one more frame is needed before the tasks are gone.
    for (Stage* s : owners) Object::Destroy(s->gameObject());
    StepFrames(1);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(engine->Tasks().ActiveCount(), 0u);
}

TEST_F(TaskTest, EngineShutdownEndsOwnerlessTasks) {
    int live = 0;
    // StopAll skips ownerless tasks, so this one is freed only when the scheduler's destructor
    // stops everything.
    StartTask(nullptr, HoldLocalForever(live));
    StartTask(stage, HoldLocalForever(live));
    StepFrames(1);
    EXPECT_EQ(live, 2);
    // The Locals are destroyed during this call and write to live, which is why the counter is
    // declared outside the engine.
    engine.reset();
    EXPECT_EQ(live, 0);
}
