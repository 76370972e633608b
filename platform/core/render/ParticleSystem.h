#pragma once
// Particle effects as data: the main and emission settings the app sets, play state, and a simple
// count of live particles (each lives startLifetime seconds; rateOverTime are born per second while
// emitting, up to maxParticles). Positions are not simulated; drawing is the front end's.
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/ComponentRegistry.h"

class ParticleSystem : public Component {
    GLOBE_COMPONENT(ParticleSystem)
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startLifetime = 5.0f;
        float startSpeed = 5.0f;
        float startSize = 1.0f;
        Color startColor = Color::white();
        int maxParticles = 1000;
        bool playOnAwake = true;
        float simulationSpeed = 1.0f;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
    };
    enum class StopBehavior { StopEmittingAndClear, StopEmitting };

    MainModule main;
    EmissionModule emission;

    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isStopped() const { return !m_playing && !m_paused && m_particles.empty(); }
    bool isEmitting() const { return m_playing && m_emitting; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Seconds into the current cycle of `duration`.
    float time() const { return m_time; }

    // withChildren also drives the particle systems below this object.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Advances by `seconds` as if that much time had passed while playing.
    void Simulate(float seconds);

    void Awake() override;
    void Update() override;

private:
    template <class F>
    void ForSelfAndChildren(bool withChildren, F f);
    void Step(float dt);

    std::vector<float> m_particles;  // remaining lifetime of each live particle
    float m_time = 0;
    float m_emitDebt = 0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_emitting = false;
};

template <>
struct FieldCodec<ParticleSystem::MainModule> {
    static bool Read(const nlohmann::json& j, ParticleSystem::MainModule& v, DocumentContext& ctx);
    static nlohmann::json Write(const ParticleSystem::MainModule& v);
};

template <>
struct FieldCodec<ParticleSystem::EmissionModule> {
    static bool Read(const nlohmann::json& j, ParticleSystem::EmissionModule& v, DocumentContext& ctx);
    static nlohmann::json Write(const ParticleSystem::EmissionModule& v);
};
