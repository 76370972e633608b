/*
 * Keeps the current engine's top-level tweens in one list, steps them from a frame hook and
 * provides the static calls that make and control them. A factory call builds the tween, registers
 * it and returns it, so settings can be chained before its first step. In a step the manager
 * passes scaled or unscaled time to the live tweens, then drops those that were killed or taken
 * into a sequence. Control by target goes through one helper that works on a copy of the list.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>

void TweenManager::Add(const TweenPtr& tween) {
    if (tween) m_tweens.push_back(tween);
}

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
    // By index over the tweens present at the start: callbacks may add tweens, which wait.
    size_t count = m_tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Holding a copy of the pointer keeps the tween alive, and a callback that adds a tween
        // may reallocate the vector.
        TweenPtr t = m_tweens[i];
        if (!t->IsActive() || t->IsNested()) continue;
        // Target() is null both for a tween without a target and for one whose target was
        // destroyed; HasTarget() tells them apart.
        if (t->HasTarget() && !t->Target()) {
            t->Kill();
            continue;
        }
        t->Step(t->UsesUnscaledTime() ? unscaledDeltaTime : deltaTime);
    }
    // Erasing waits until the loop is over so that the indices stay valid. A tween is registered
    // as top-level when made, so one that has since joined a sequence leaves the list here.
    std::erase_if(m_tweens, [](const TweenPtr& t) { return !t->IsActive() || t->IsNested(); });
}

void InstallTweens(Engine& engine) {
    TweenManager& manager = engine.Service<TweenManager>();
    // A hookId of 0 means that no hook has been added for this engine yet.
    if (manager.hookId) return;
    Engine* e = &engine;
    manager.hookId = engine.AddFrameHook(FramePhase::Tweens, [e]() {
        TimeState& time = e->TimeData();
        e->Service<TweenManager>().Step(time.deltaTime, time.unscaledDeltaTime);
    });
}

TweenPtr Tweens::Register(TweenPtr tween) {
    // Without a current engine the tween is still returned, but no manager steps it.
    if (!Engine::HasCurrent()) return tween;
    Engine::Current().Service<TweenManager>().Add(tween);
    return tween;
}

template <class T>
static TweenPtr MakeValueTween(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    return Tweens::Register(std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration));
}

TweenPtr Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return MakeValueTween<float>(std::move(get), std::move(set), end, duration);
}
TweenPtr Tweens::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                    float duration) {
    return MakeValueTween<Vector2>(std::move(get), std::move(set), end, duration);
}
TweenPtr Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                    float duration) {
    return MakeValueTween<Vector3>(std::move(get), std::move(set), end, duration);
}
TweenPtr Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return MakeValueTween<Color>(std::move(get), std::move(set), end, duration);
}
TweenPtr Tweens::To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end,
                    float duration) {
    return MakeValueTween<Quaternion>(std::move(get), std::move(set), end, duration);
}

TweenPtr Tweens::Progress(std::function<void()> begin, std::function<void(float)> apply, float duration) {
    return Register(std::make_shared<ProgressTween>(std::move(begin), std::move(apply), duration));
}

TweenPtr Tweens::DelayedCall(float delay, TweenCallback fn, bool ignoreTimeScale) {
    // The wait is the duration of a tween that moves nothing, so its completion is the moment to
    // call fn.
    return Progress(nullptr, nullptr, delay)
        ->SetEase(Ease::Linear)
        ->SetUpdate(ignoreTimeScale)
        ->OnComplete(std::move(fn));
}

SequencePtr Tweens::Sequence() {
    // The leading :: is needed because inside this class the plain name means this function.
    auto seq = std::make_shared<::Sequence>();
    Register(seq);
    return seq;
}

static int ForTarget(Object* target, const std::function<void(Tween&)>& fn) {
    // A null target must stop here, or it would match the tweens that have no target.
    if (!target || !Engine::HasCurrent()) return 0;
    // A copy: the action may run callbacks that make or kill tweens.
    std::vector<TweenPtr> list = Engine::Current().Service<TweenManager>().Active();
    int n = 0;
    for (const TweenPtr& t : list)
        if (t->IsActive() && !t->IsNested() && t->Target() == target) {
            fn(*t);
            ++n;
        }
    return n;
}

int Tweens::Kill(Object* target, bool complete) {
    return ForTarget(target, [complete](Tween& t) { t.Kill(complete); });
}
int Tweens::Complete(Object* target) {
    return ForTarget(target, [](Tween& t) { t.Complete(); });
}
int Tweens::Pause(Object* target) {
    return ForTarget(target, [](Tween& t) { t.Pause(); });
}
int Tweens::Play(Object* target) {
    return ForTarget(target, [](Tween& t) { t.Play(); });
}
int Tweens::Restart(Object* target) {
    return ForTarget(target, [](Tween& t) { t.Restart(); });
}
int Tweens::Rewind(Object* target) {
    return ForTarget(target, [](Tween& t) { t.Rewind(); });
}

std::vector<TweenPtr> Tweens::TweensOf(Object* target) {
    std::vector<TweenPtr> out;
    ForTarget(target, [&out](Tween& t) { out.push_back(t.shared_from_this()); });
    return out;
}

bool Tweens::IsTweening(Object* target) {
    bool playing = false;
    // Paused and finished tweens do not count, though TweensOf still lists them while they are
    // alive.
    ForTarget(target, [&playing](Tween& t) { playing = playing || t.IsPlaying(); });
    return playing;
}

int Tweens::KillAll(bool complete) {
    if (!Engine::HasCurrent()) return 0;
    // Works on a copy as well, so tweens made by kill or completion callbacks are not in it and
    // survive.
    std::vector<TweenPtr> list = Engine::Current().Service<TweenManager>().Active();
    int n = 0;
    for (const TweenPtr& t : list)
        if (t->IsActive() && !t->IsNested()) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int Tweens::PlayingCount() {
    if (!Engine::HasCurrent()) return 0;
    const auto& list = Engine::Current().Service<TweenManager>().Active();
    return static_cast<int>(std::count_if(
        list.begin(), list.end(), [](const TweenPtr& t) { return !t->IsNested() && t->IsPlaying(); }));
}

int Tweens::ActiveCount() {
    if (!Engine::HasCurrent()) return 0;
    const auto& list = Engine::Current().Service<TweenManager>().Active();
    // Killed tweens stay in the list until the next step, so its size alone would count too many.
    return static_cast<int>(std::count_if(list.begin(), list.end(),
                                          [](const TweenPtr& t) { return !t->IsNested() && t->IsActive(); }));
}
