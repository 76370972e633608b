#pragma once
// A tween: a value driven from a start to an end over a duration, with easing, delay, loops and
// callbacks. Tweens are made by Tweens::To, the shortcuts (DOMove, DOFade, ...) or as parts of a
// Sequence, and are stepped once per frame in the engine's tween phase.
//
// Timing: a tween starts on the first tween step after it was made. The delay runs first, in
// scaled time (unscaled with SetUpdate(true)); the start value is taken when the delay has passed.
// Loops: with SetLoops(n, Yoyo) each loop is one pass, every second pass going backwards, so an odd
// count ends at the end value. A finished tween with auto-kill (the default) is killed and dropped.
// Callbacks may add callbacks, make tweens or kill tweens (this one included).
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

class Tween;
class Sequence;
class Object;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;
using TweenCallback = std::function<void()>;

enum class LoopType {
    Restart,      // every loop runs from start to end
    Yoyo,         // loops alternate forwards and backwards
    Incremental,  // every loop goes on from where the last ended (values only)
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Multiplies the time this tween advances by (a path's speed-up, for instance).
    float timeScale = 1;

    // Settings. Each returns this tween, so calls chain: Tweens::To(...)->SetEase(..)->OnComplete(..).
    TweenPtr SetEase(Ease ease);
    // Back: overshoot; Elastic: amplitude and period; Flash: number of passes.
    TweenPtr SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
    // The curve is read over its own time range, from 0 to its last key's time.
    TweenPtr SetEase(AnimationCurve curve);
    // loops: -1 repeats forever (not inside a sequence).
    TweenPtr SetLoops(int loops, LoopType loopType = LoopType::Restart);
    TweenPtr SetDelay(float seconds);
    // The end value is read as an offset from the start value.
    TweenPtr SetRelative(bool relative = true);
    TweenPtr SetUpdate(bool ignoreTimeScale);
    TweenPtr SetAutoKill(bool autoKill = true);
    // The tween is killed once `target` is destroyed, and Tweens::Kill(target) finds it.
    TweenPtr SetTarget(Object* target);
    // Runs from the given end value to the current one; the target jumps to that value at once.
    TweenPtr From(bool relative = false);

    TweenPtr OnStart(TweenCallback fn);         // once, when the start value is taken
    TweenPtr OnPlay(TweenCallback fn);          // whenever it starts playing after a pause
    TweenPtr OnUpdate(TweenCallback fn);        // every step that moves it
    TweenPtr OnStepComplete(TweenCallback fn);  // at the end of every loop
    TweenPtr OnComplete(TweenCallback fn);      // at the end of the last loop
    TweenPtr OnRewind(TweenCallback fn);        // back at the start, by Rewind or playing backwards
    TweenPtr OnKill(TweenCallback fn);

    // Control. A tween inside a sequence is driven by the sequence only: these log and return.
    void Play();
    void Pause();
    void TogglePause();
    void PlayForward();
    void PlayBackwards();
    // Back to the start and playing again; start values taken earlier are kept.
    void Restart(bool includeDelay = true);
    // Back to the start and paused.
    void Rewind(bool includeDelay = true);
    // To the end of the last loop, running OnComplete (and killing it with auto-kill). Tweens that
    // loop forever have no end and are left as they are.
    void Complete();
    void Kill(bool complete = false);
    // To `position` seconds along all loops (delay excluded), paused unless `andPlay`.
    void Goto(float position, bool andPlay = false);

    bool IsActive() const { return !m_killed; }
    bool IsPlaying() const { return !m_killed && m_playing && !m_complete; }
    bool IsComplete() const { return m_complete; }
    bool IsBackwards() const { return m_backwards; }
    bool IsNested() const { return m_parent != nullptr; }
    // Seconds played (delay excluded), over all loops or in the current one.
    float Elapsed(bool includeLoops = true) const;
    // One loop, or all loops (infinity when it loops forever).
    float Duration(bool includeLoops = true) const;
    float Delay() const { return m_delay; }
    int Loops() const { return m_loops; }
    int CompletedLoops() const;
    Object* Target() const { return m_target.Get(); }
    bool HasTarget() const { return m_hasTarget; }

    // One tween step of `deltaTime` seconds (the manager picks scaled or unscaled time).
    void Step(float deltaTime);
    bool UsesUnscaledTime() const { return m_ignoreTimeScale; }

protected:
    friend class Sequence;
    explicit Tween(float duration);

    // Takes the start value (once, when the tween first moves).
    virtual void Begin() {}
    // Shows the tween `fraction` of the way (eased) in loop `loop`; `localTime` is the eased time into
    // the loop. `jumped` is set when the loop restarted since the last render.
    virtual void Apply(int loop, float fraction, float localTime, bool jumped, bool callbacks) = 0;
    // From(): for value tweens; others log.
    virtual void MakeFrom(bool relative);
    virtual void OnKilled() {}

    // Moves to `position` (seconds over all loops, clamped) and fires what it passes.
    void Render(float position, bool callbacks);
    void EnsureBegun(bool callbacks);
    void FireKillCallbacks();
    bool RefuseNested(const char* what) const;
    TweenPtr Self() { return shared_from_this(); }
    static void Fire(const TweenCallback& fn);

    float m_duration = 0;
    float m_delay = 0;
    float m_delayElapsed = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = kDefaultEase;
    float m_overshoot = 0;  // NaN: the ease's default
    float m_period = 0;
    std::optional<AnimationCurve> m_curve;
    bool m_relative = false;
    bool m_ignoreTimeScale = false;
    bool m_autoKill = true;
    bool m_hasTarget = false;
    Ref<Object> m_target;

    float m_position = 0;
    int m_lastLoop = 0;
    bool m_begun = false;
    bool m_playing = true;
    bool m_backwards = false;
    bool m_complete = false;
    bool m_killed = false;
    Sequence* m_parent = nullptr;

    TweenCallback m_onStart, m_onPlay, m_onUpdate, m_onStepComplete, m_onComplete, m_onRewind, m_onKill;
};
