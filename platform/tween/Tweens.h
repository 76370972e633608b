#pragma once
// The tween service: making tweens and sequences, and controlling them by target. Tweens live in
// the current engine (TweenManager) and are stepped in its tween phase once InstallTweens has run.
//
//   Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 0.5f)->SetEase(Ease::OutBack);
//   auto seq = Tweens::Sequence();
//   seq->Append(DOScale(t, 2, 0.2f))->Append(DOScale(t, 1, 0.2f))->OnComplete(done);
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/ValueTween.h"

// Per-engine list of top-level tweens. Tweens made during a step wait for the next one.
class TweenManager : public EngineService {
public:
    void Add(const TweenPtr& tween);
    void Step(float deltaTime, float unscaledDeltaTime);
    const std::vector<TweenPtr>& Active() const { return m_tweens; }

    int hookId = 0;

private:
    std::vector<TweenPtr> m_tweens;
};

// Registers the tween step in the engine's tween phase; a second call does nothing.
void InstallTweens(Engine& engine);

class Tweens {
public:
    static TweenPtr To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    static TweenPtr To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                       float duration);
    static TweenPtr To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                       float duration);
    static TweenPtr To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
    // Spherical interpolation between rotations.
    static TweenPtr To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end,
                       float duration);
    // Hands the eased progress 0..1 to `apply`; `begin` (may be empty) runs when it starts.
    static TweenPtr Progress(std::function<void()> begin, std::function<void(float)> apply, float duration);
    // Runs `fn` after `delay` seconds (real time unless told otherwise).
    static TweenPtr DelayedCall(float delay, TweenCallback fn, bool ignoreTimeScale = true);
    static SequencePtr Sequence();

    // Control of the top-level tweens whose target is `target`; each returns how many it touched.
    static int Kill(Object* target, bool complete = false);
    static int Complete(Object* target);
    static int Pause(Object* target);
    static int Play(Object* target);
    static int Restart(Object* target);
    static int Rewind(Object* target);
    static std::vector<TweenPtr> TweensOf(Object* target);
    static bool IsTweening(Object* target);

    static int KillAll(bool complete = false);
    // Top-level tweens that are running (not paused, not finished).
    static int PlayingCount();
    // Top-level tweens that are alive, playing or not.
    static int ActiveCount();

    // Registers a tween made by hand (a subclass) with the current engine.
    static TweenPtr Register(TweenPtr tween);
};
