/*
 * Runs a particle effect as a clock, a list of remaining lifetimes and a few play-state flags.
 * Play, Pause and Stop only set state; Step does the work, ageing particles, advancing the clock
 * and emitting, and is reached from Update or Simulate. The playing and paused flags are never
 * both set. The codecs at the end read and write the two settings blocks.
 */
#include "platform/core/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DocumentKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

GLOBE_REGISTER(ParticleSystem, [](auto& t) {
    t.Field("main", &ParticleSystem::main);
    t.Field("emission", &ParticleSystem::emission);
});

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Awake() {
    // Children are left out because each system has its own playOnAwake and starts itself.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // Only a start from a full stop rewinds the clock. Resuming from a pause keeps the time
        // and the fraction of a particle still owed.
        if (!ps.m_playing && !ps.m_paused) {
            ps.m_time = 0;
            ps.m_emitDebt = 0;
        }
        ps.m_playing = true;
        ps.m_paused = false;
        ps.m_emitting = true;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // A stopped system stays stopped, so a later Play still counts as a fresh start.
        if (!ps.m_playing) return;
        ps.m_playing = false;
        ps.m_paused = true;
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
        ps.m_playing = false;
        ps.m_paused = false;
        ps.m_emitting = false;
        ps.m_time = 0;
        // Without clearing, the live particles stay and keep ageing in Update, and isStopped()
        // turns true only when the last one is gone.
        if (behavior == StopBehavior::StopEmittingAndClear) ps.m_particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.m_particles.clear(); });
}

// Works in any play state. Particles beyond maxParticles are not made, and a count of zero or less
// adds none.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particleCount() < main.maxParticles; ++i)
        m_particles.push_back(main.startLifetime);
}

void ParticleSystem::Simulate(float seconds) {
    // Step emits only while playing, so a stopped system is started first and stays started
    // afterwards. simulationSpeed is applied in Update, not here.
    if (!m_playing && !m_paused) Play(false);
    Step(seconds);
}

void ParticleSystem::Update() {
    // A stopped system still lets its particles age out.
    if (m_paused) return;
    Step(Time::deltaTime() * main.simulationSpeed);
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0) return;
    // Ageing comes before emission, so particles born in this step keep their full lifetime until
    // the next one.
    for (float& life : m_particles) life -= dt;
    std::erase_if(m_particles, [](float life) { return life <= 0; });
    if (!m_playing) return;
    if (!m_emitting) {
        // A finished one-shot system stops playing once its last particle is gone.
        if (m_particles.empty()) m_playing = false;
        return;
    }
    float emitFor = dt;
    m_time += dt;
    if (m_time >= main.duration) {
        if (main.loop && main.duration > 0) {
            // The remainder copes with steps longer than a cycle: with a duration of 5, a clock of
            // 12 becomes 2. The duration > 0 test above keeps zero out of fmod, so such a system
            // runs as a one-shot even when `loop` is set.
            m_time = std::fmod(m_time, main.duration);
        } else {
            // Only the part of the step before the end emits. With a duration of 5, going from 4.9
            // to 5.2 leaves 0.1 of the 0.3 seconds.
            emitFor -= m_time - main.duration;
            m_emitting = false;
        }
    }
    if (emission.enabled && emission.rateOverTime > 0) {
        // Carries fractions of a particle between steps. At 10 per second and steps of 0.016 each
        // step adds 0.16, so the first birth comes in the seventh step, at 1.12, and 0.12 is
        // carried on. The clamp matters when the clock was already past the duration, which makes
        // emitFor negative.
        m_emitDebt += emission.rateOverTime * std::max(emitFor, 0.0f);
        int born = static_cast<int>(std::floor(m_emitDebt));
        // The whole count is taken off even if Emit hits maxParticles, so a full system does not
        // save up births for a later burst.
        m_emitDebt -= static_cast<float>(born);
        Emit(born);
    }
    // Ends a one-shot in this same step when it has nothing left alive, for example with emission
    // disabled.
    if (!m_emitting && m_particles.empty()) m_playing = false;
}

bool FieldCodec<ParticleSystem::MainModule>::Read(const nlohmann::json& j, ParticleSystem::MainModule& v,
                                                  DocumentContext& ctx) {
    // These helpers build one reader per key. The captured reference is bound to the field of `v`
    // itself, so it stays valid after the helper returns.
    auto num = [&ctx](float& f) {
        return [&f, &ctx](const nlohmann::json& x) { return FieldCodec<float>::Read(x, f, ctx); };
    };
    auto flag = [&ctx](bool& b) {
        return [&b, &ctx](const nlohmann::json& x) { return FieldCodec<bool>::Read(x, b, ctx); };
    };
    return ReadDocumentKeys(
        j, ctx, "particle main settings",
        {{"duration", num(v.duration)},
         {"loop", flag(v.loop)},
         {"startLifetime", num(v.startLifetime)},
         {"startSpeed", num(v.startSpeed)},
         {"startSize", num(v.startSize)},
         {"startColor",
          [&](const nlohmann::json& x) { return FieldCodec<Color>::Read(x, v.startColor, ctx); }},
         {"maxParticles",
          [&](const nlohmann::json& x) { return FieldCodec<int>::Read(x, v.maxParticles, ctx); }},
         {"playOnAwake", flag(v.playOnAwake)},
         {"simulationSpeed", num(v.simulationSpeed)}});
}

// Writes every setting, defaults included. The keys must match those in Read for a written
// document to load again.
nlohmann::json FieldCodec<ParticleSystem::MainModule>::Write(const ParticleSystem::MainModule& v) {
    return {{"duration", v.duration},
            {"loop", v.loop},
            {"startLifetime", v.startLifetime},
            {"startSpeed", v.startSpeed},
            {"startSize", v.startSize},
            {"startColor", FieldCodec<Color>::Write(v.startColor)},
            {"maxParticles", v.maxParticles},
            {"playOnAwake", v.playOnAwake},
            {"simulationSpeed", v.simulationSpeed}};
}

bool FieldCodec<ParticleSystem::EmissionModule>::Read(const nlohmann::json& j,
                                                      ParticleSystem::EmissionModule& v,
                                                      DocumentContext& ctx) {
    return ReadDocumentKeys(
        j, ctx, "particle emission settings",
        {{"enabled", [&](const nlohmann::json& x) { return FieldCodec<bool>::Read(x, v.enabled, ctx); }},
         {"rateOverTime",
          [&](const nlohmann::json& x) { return FieldCodec<float>::Read(x, v.rateOverTime, ctx); }}});
}

nlohmann::json FieldCodec<ParticleSystem::EmissionModule>::Write(const ParticleSystem::EmissionModule& v) {
    return {{"enabled", v.enabled}, {"rateOverTime", v.rateOverTime}};
}
