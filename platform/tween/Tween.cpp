/*
 * Holds the playback state of a tween and turns a position in time into a pass, an eased fraction
 * and a set of callbacks. Step advances the position by frame time, while Goto, Complete, Restart
 * and Rewind set it directly; all of them end in Render, which hands the result to the subclass
 * through Apply. User callbacks may kill the tween at nearly any point, so the code keeps a
 * reference to itself and tests m_killed after firing them. A nested tween refuses outside
 * control, and a killed one ignores it.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Debug.h"
#include "platform/core/Mathf.h"

// A negative, infinite or NaN duration becomes 0. NaN in the overshoot and period means that the
// caller gave none.
Tween::Tween(float duration)
    : m_duration(std::isfinite(duration) && duration > 0 ? duration : 0),
      m_overshoot(std::numeric_limits<float>::quiet_NaN()),
      m_period(std::numeric_limits<float>::quiet_NaN()) {}

TweenPtr Tween::SetEase(Ease ease) {
    m_ease = ease;
    // Render prefers a curve to the ease, so one left here would hide the new ease.
    m_curve.reset();
    m_overshoot = m_period = std::numeric_limits<float>::quiet_NaN();
    return Self();
}

TweenPtr Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    m_ease = ease;
    m_curve.reset();
    m_overshoot = overshootOrAmplitude;
    m_period = period;
    return Self();
}

TweenPtr Tween::SetEase(AnimationCurve curve) {
    m_curve = std::move(curve);
    return Self();
}

TweenPtr Tween::SetLoops(int loops, LoopType loopType) {
    // -1 means endless; 0 and anything below -1 fall back to a single pass.
    if (loops == 0 || loops < -1) loops = 1;
    // A zero-length tween that repeats forever would never leave its step.
    if (loops == -1 && m_duration <= 0) {
        // The test uses the duration as it is now, so a sequence needs its content placed before
        // it is made endless.
        Debug::LogWarning("[Tweens] endless loops on a tween without duration; playing it once");
        loops = 1;
    }
    m_loops = loops;
    m_loopType = loopType;
    return Self();
}

TweenPtr Tween::SetDelay(float seconds) {
    m_delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return Self();
}

TweenPtr Tween::SetRelative(bool relative) {
    m_relative = relative;
    return Self();
}

TweenPtr Tween::SetUpdate(bool ignoreTimeScale) {
    m_ignoreTimeScale = ignoreTimeScale;
    return Self();
}

TweenPtr Tween::SetAutoKill(bool autoKill) {
    m_autoKill = autoKill;
    return Self();
}

TweenPtr Tween::SetTarget(Object* target) {
    // Kept apart from the handle, which reads as null both when no target was given and when the
    // target has been destroyed.
    m_hasTarget = target != nullptr;
    m_target = Ref<Object>(target);
    return Self();
}

TweenPtr Tween::From(bool relative) {
    MakeFrom(relative);
    return Self();
}

void Tween::MakeFrom(bool) {
    Debug::LogError("[Tweens] From() applies to value tweens only");
}

TweenPtr Tween::OnStart(TweenCallback fn) {
    m_onStart = std::move(fn);
    return Self();
}
TweenPtr Tween::OnPlay(TweenCallback fn) {
    m_onPlay = std::move(fn);
    return Self();
}
TweenPtr Tween::OnUpdate(TweenCallback fn) {
    m_onUpdate = std::move(fn);
    return Self();
}
TweenPtr Tween::OnStepComplete(TweenCallback fn) {
    m_onStepComplete = std::move(fn);
    return Self();
}
TweenPtr Tween::OnComplete(TweenCallback fn) {
    m_onComplete = std::move(fn);
    return Self();
}
TweenPtr Tween::OnRewind(TweenCallback fn) {
    m_onRewind = std::move(fn);
    return Self();
}
TweenPtr Tween::OnKill(TweenCallback fn) {
    m_onKill = std::move(fn);
    return Self();
}

void Tween::Fire(const TweenCallback& fn) {
    if (!fn) return;
    // A copy: the callback may replace itself while it runs.
    TweenCallback call = fn;
    call();
}

// True means the call was refused and reported, and the caller must return without changing
// anything.
bool Tween::RefuseNested(const char* what) const {
    if (!m_parent) return false;
    Debug::LogError(std::string("[Tweens] ") + what +
                    "() on a tween inside a sequence: control the sequence");
    return true;
}

void Tween::Play() {
    if (m_killed || RefuseNested("Play")) return;
    // OnPlay fires only on the change from paused to playing.
    if (m_playing) return;
    m_playing = true;
    Fire(m_onPlay);
}

void Tween::Pause() {
    if (m_killed || RefuseNested("Pause")) return;
    m_playing = false;
}

void Tween::TogglePause() {
    if (m_playing)
        Pause();
    else
        Play();
}

void Tween::PlayForward() {
    if (m_killed || RefuseNested("PlayForward")) return;
    m_backwards = false;
    Play();
}

void Tween::PlayBackwards() {
    if (m_killed || RefuseNested("PlayBackwards")) return;
    m_backwards = true;
    Play();
}

void Tween::Restart(bool includeDelay) {
    if (m_killed || RefuseNested("Restart")) return;
    TweenPtr keep = Self();
    m_backwards = false;
    // A tween that has not begun is left alone, since rendering it would take its start values too
    // early.
    if (m_begun) Render(0, false);
    // For a zero-length tween position 0 is also the end, so Render may leave it marked complete,
    // and Step would then skip it.
    m_complete = false;
    if (includeDelay) m_delayElapsed = 0;
    // Lets Play() see a change, so OnPlay fires even if the tween was already running.
    m_playing = false;
    Play();
}

void Tween::Rewind(bool includeDelay) {
    if (m_killed || RefuseNested("Rewind")) return;
    TweenPtr keep = Self();
    // Read before Render resets the position; a tween already at 0 gets no OnRewind.
    bool moved = m_position > 0;
    m_backwards = false;
    if (m_begun) Render(0, false);
    m_complete = false;
    if (includeDelay) m_delayElapsed = 0;
    m_playing = false;
    if (moved) Fire(m_onRewind);
}

void Tween::Complete() {
    if (m_killed || RefuseNested("Complete")) return;
    // Endless loops have no end to jump to.
    if (m_loops < 0) return;
    TweenPtr keep = Self();
    m_delayElapsed = m_delay;
    m_backwards = false;
    Render(Duration(true), true);
}

void Tween::Kill(bool complete) {
    if (m_killed || RefuseNested("Kill")) return;
    TweenPtr keep = Self();
    if (complete) {
        Complete();
        // With auto-kill on, Complete() has already ended the tween, and OnKill must not fire
        // twice.
        if (m_killed) return;
    }
    FireKillCallbacks();
}

void Tween::FireKillCallbacks() {
    // Set before any callback runs, so that a Kill() from inside one returns at once.
    m_killed = true;
    m_playing = false;
    OnKilled();
    Fire(m_onKill);
    // Callbacks often hold the tween itself; dropping them breaks the cycle. Ones still running
    // are copies (see Fire).
    m_onStart = m_onPlay = m_onUpdate = m_onStepComplete = m_onComplete = m_onRewind = m_onKill = nullptr;
}

void Tween::Goto(float position, bool andPlay) {
    if (m_killed || RefuseNested("Goto")) return;
    TweenPtr keep = Self();
    m_delayElapsed = m_delay;
    Render(position, true);
    // Jumping to the end can complete and auto-kill the tween.
    if (m_killed) return;
    m_playing = false;
    if (andPlay) Play();
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return m_duration;
    if (m_loops < 0) return std::numeric_limits<float>::infinity();
    return m_duration * static_cast<float>(m_loops);
}

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops || m_duration <= 0) return m_position;
    // Uses the pass last rendered, so at the very end of two 1 s loops this gives 2 - 1 = 1 and
    // not 0.
    return m_position - static_cast<float>(m_lastLoop) * m_duration;
}

int Tween::CompletedLoops() const {
    // At the end the count is taken directly, free of rounding in the division. m_begun matters
    // for a zero-length tween, whose position 0 equals its end before it has run.
    if (m_loops >= 0 && m_begun && m_position >= Duration(true)) return m_loops;
    if (m_duration <= 0) return 0;
    int loops = static_cast<int>(std::floor(m_position / m_duration));
    return m_loops >= 0 ? std::min(loops, m_loops) : loops;
}

void Tween::EnsureBegun(bool callbacks) {
    if (m_begun) return;
    // Set first, so that a jump made from OnStart doesn't begin the tween again. Begin() runs
    // before OnStart, so the callback can't alter the start values already taken.
    m_begun = true;
    Begin();
    if (callbacks) Fire(m_onStart);
}

void Tween::Render(float position, bool callbacks) {
    TweenPtr keep = Self();
    EnsureBegun(callbacks);
    if (m_killed) return;

    float full = Duration(true);
    // Written this way round so that NaN becomes 0 as well.
    if (!(position > 0)) position = 0;
    if (position > full) position = full;
    // Must be read before m_position changes; the difference decides how many OnStepComplete calls
    // follow.
    int completedBefore = CompletedLoops();
    m_position = position;

    int loop = 0;
    float local = 0;
    if (m_duration > 0) {
        // With two 0.5 s loops, 0.6 is pass 1 at 0.1. The end, 1.0, would be pass 2, which doesn't
        // exist, so it is shown as pass 1 at its full 0.5.
        loop = static_cast<int>(std::floor(position / m_duration));
        if (m_loops >= 0 && loop >= m_loops) {
            loop = m_loops - 1;
            local = m_duration;
        } else {
            local = position - static_cast<float>(loop) * m_duration;
        }
    } else {
        // Without a duration the last pass is shown at its end, with t = 1 below.
        loop = m_loops - 1;
    }
    bool backwardsPass = m_loopType == LoopType::Yoyo && loop % 2 == 1;
    float t = m_duration > 0 ? local / m_duration : 1;
    // Time is mirrored before easing, so the way back retraces the way out exactly.
    if (backwardsPass) t = 1 - t;
    float fraction;
    if (m_curve) {
        // The curve is stretched over one pass: if its last key is at 2, t = 0.5 reads it at 1. An
        // empty curve or a last key at or before 0 counts as length 1.
        float span = m_curve->keys.empty() ? 1 : m_curve->keys.back().time;
        fraction = m_curve->Evaluate(t * (span > 0 ? span : 1));
    } else {
        fraction = Evaluate(m_ease, t, m_overshoot, m_period);
    }
    bool jumped = loop != m_lastLoop;
    m_lastLoop = loop;
    bool reachedEnd = position >= full;

    // The local time is eased too, which is how an ease on a sequence bends its whole timeline.
    Apply(loop, fraction, fraction * m_duration, jumped, callbacks);
    if (m_killed) return;

    if (callbacks) {
        Fire(m_onUpdate);
        if (m_killed) return;
        // One call for each pass crossed: a step from 0.4 to 1.6 with 0.5 s passes goes from 0 to
        // 3 and fires three times. Going backwards fires none.
        for (int done = CompletedLoops(); completedBefore < done; ++completedBefore) {
            Fire(m_onStepComplete);
            if (m_killed) return;
        }
    }
    if (!reachedEnd) {
        // Leaving the end arms OnComplete again for the next arrival.
        m_complete = false;
        return;
    }
    if (m_complete) return;
    m_complete = true;
    if (callbacks) {
        Fire(m_onComplete);
        if (m_killed) return;
    }
    // A nested tween stays alive because its sequence may loop or rewind over it.
    if (m_autoKill && !m_parent && !m_backwards) FireKillCallbacks();
}

void Tween::Step(float deltaTime) {
    if (m_killed || !m_playing || m_parent) return;
    if (m_complete && !m_backwards) return;
    TweenPtr keep = Self();
    float dt = deltaTime * timeScale;
    if (!m_backwards && m_delayElapsed < m_delay) {
        m_delayElapsed += dt;
        if (m_delayElapsed < m_delay) return;
        // Time left over after the delay is played at once: with a delay of 0.25, 0.24 elapsed and
        // a 0.02 frame, the tween starts 0.01 in.
        dt = m_delayElapsed - m_delay;
        m_delayElapsed = m_delay;
    }
    float position = m_position + (m_backwards ? -dt : dt);
    // Frame times summed in floats fall a hair short of the end; a 1 s tween at 60 fps ends on frame 60.
    float full = Duration(true);
    constexpr float kSnap = 1e-5f;
    // The tolerance grows with the length: 0.00001 s up to 1 s, 0.0001 s for 10 s.
    if (!m_backwards && std::isfinite(full) && full - position < kSnap * std::max(1.0f, full))
        position = full;
    if (m_backwards && position < kSnap) position = 0;
    Render(position, true);
    // Going backwards, reaching 0 is the finish: the tween pauses there and is not killed.
    if (m_killed || !m_backwards || m_position > 0) return;
    m_playing = false;
    Fire(m_onRewind);
}
