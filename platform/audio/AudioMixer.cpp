/*
 * Carries sound from the game's sources to the device. Once a frame the sources' clocks advance
 * and their state is collected, then merged into the voice list; the device's thread walks that
 * list in Mix, resampling and summing each voice into stereo floats. The voices are shared by both
 * threads under m_lock, while the source list and the listener settings are used outside it.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/audio/AudioSource.h"
#include "platform/core/Debug.h"

AudioMixer::~AudioMixer() {
    // The device thread calls Mix on this object, so the backend must be closed while the members
    // still exist.
    Detach();
}

bool AudioMixer::Attach(std::unique_ptr<AudioBackend> backend, std::string& error) {
    // The old device closes before the new one opens, even if the new one then fails. A null
    // backend therefore just detaches and counts as success.
    Detach();
    if (!backend) return true;
    if (!backend->Open(*this, error)) {
        Debug::LogWarning("[Audio] no sound output: " + error);
        return false;
    }
    // Kept only once open: after a failure m_backend stays null, which makes PublishSources skip
    // its work.
    m_backend = std::move(backend);
    return true;
}

void AudioMixer::Detach() {
    if (m_backend) {
        m_backend->Close();
        m_backend.reset();
    }
    // Taken only after Close has returned. Close waits out a running Mix, and Mix needs this lock,
    // so holding it across Close could deadlock.
    std::lock_guard<std::mutex> lock(m_lock);
    m_voices.clear();
}

size_t AudioMixer::VoiceCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_voices.size();
}

void AudioMixer::Publish(const std::vector<AudioVoiceState>& states) {
    std::lock_guard<std::mutex> lock(m_lock);
    std::unordered_map<uint64_t, size_t> old;
    for (size_t i = 0; i < m_voices.size(); ++i) old.emplace(m_voices[i].key, i);
    std::vector<Voice> next;
    next.reserve(states.size());
    for (const AudioVoiceState& s : states) {
        if (!s.clip || s.clip->samples() == 0) continue;
        double frames = static_cast<double>(s.clip->samples());
        // Source seconds become clip frames: 0.5 s into a 48000 Hz clip is frame 24000.
        double target = std::clamp(s.time * s.clip->frequency(), 0.0, frames);
        Voice v;
        auto it = old.find(s.key);
        // The same key with the same clip continues the voice from its own cursor; otherwise it
        // begins at the source's time.
        if (it != old.end() && m_voices[it->second].clip == s.clip) {
            v = m_voices[it->second];
            double drift = std::fabs(v.position - target);
            // In a loop the shorter way round counts. With 1000 frames, a voice at 990 and a
            // target of 10 are 20 apart, not 980.
            if (s.loop) drift = std::min(drift, frames - drift);
            double limit = kMaxDriftSeconds * s.clip->frequency();
            // At 48000 Hz the limit is 12000 frames. An ended voice whose source now loops is
            // restarted too, because Mix skips ended voices.
            if (drift > limit || (v.ended && s.loop)) {
                v.position = target;
                v.ended = false;
            }
        } else {
            v.key = s.key;
            v.clip = s.clip;
            v.position = target;
        }
        v.gain = s.gain;
        v.pitch = s.pitch;
        v.loop = s.loop;
        v.paused = s.paused;
        next.push_back(std::move(v));
    }
    m_voices.swap(next);
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames, int sampleRate) {
    const AudioClip& clip = *v.clip;
    const size_t length = static_cast<size_t>(clip.samples());
    const size_t channels = static_cast<size_t>(clip.channels());
    const int16_t* pcm = clip.pcm().data();
    // Clip frames per output frame: 22050 Hz at pitch 1.5 on a 48000 Hz device gives about 0.689.
    // A pitch of zero or less adds nothing and leaves the cursor where it is.
    const double step = static_cast<double>(v.pitch) * clip.frequency() / sampleRate;
    if (step <= 0 || length == 0) return;
    const double end = static_cast<double>(length);
    const float gain = v.gain / 32768.0f;
    if (gain == 0.0f) {
        // Muted voices keep their place without the per-sample work.
        v.position += step * frames;
        if (v.position >= end) {
            if (v.loop)
                v.position = std::fmod(v.position, end);
            else
                v.ended = true;
        }
        return;
    }
    for (int i = 0; i < frames; ++i) {
        if (v.position >= end) {
            if (!v.loop) {
                v.ended = true;
                return;
            }
            // The remainder, not one subtraction, because a single step can be longer than a short
            // clip.
            v.position = std::fmod(v.position, end);
        }
        size_t a = static_cast<size_t>(v.position);
        // The neighbour to blend with. In a 100-frame clip at 99.5, a loop blends frame 99 with
        // frame 0, while a single play blends 99 with itself and so stays inside the PCM.
        size_t b = a + 1 < length ? a + 1 : (v.loop ? 0 : a);
        float t = static_cast<float>(v.position - static_cast<double>(a));
        const int16_t* sa = pcm + a * channels;
        const int16_t* sb = pcm + b * channels;
        float left = sa[0] + (sb[0] - sa[0]) * t;
        // Mono plays on both sides; channels past the second are left out.
        float right = channels > 1 ? sa[1] + (sb[1] - sa[1]) * t : left;
        out[2 * i] += left * gain;
        out[2 * i + 1] += right * gain;
        v.position += step;
    }
}

void AudioMixer::Mix(float* out, int frames, int sampleRate) {
    if (!out || frames <= 0) return;
    // Voices add to the buffer, so it has to start at zero; a bad sample rate then yields silence.
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    if (sampleRate <= 0) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Voice& v : m_voices)
            if (!v.paused && !v.ended) MixVoice(v, out, frames, sampleRate);
    }
    // Clamped after summing, so two voices at 0.9 give 1, and outside the lock, which Publish may
    // be waiting for.
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::AddSource(AudioSource* source) {
    for (auto& s : m_sources)
        if (s == source) return;
    m_sources.emplace_back(source);
}

void AudioMixer::AdvanceSources() {
    double now = Engine::Current().RealNow();
    // Never negative, so the sources' clocks cannot run backwards.
    double elapsed = std::max(0.0, now - m_lastReal);
    m_lastReal = now;
    std::erase_if(m_sources, [](const Ref<AudioSource>& s) { return !s; });
    for (auto& s : m_sources)
        if (AudioSource* src = s.Get()) src->AdvanceClock(elapsed, listenerPause);
}

void AudioMixer::PublishSources() {
    // Headless: no one listens, so the voices are not worth keeping.
    if (!m_backend) return;
    std::vector<AudioVoiceState> states;
    for (auto& s : m_sources)
        if (AudioSource* src = s.Get()) src->CollectVoices(states, listenerVolume, listenerPause);
    Publish(states);
}

void InstallAudio(Engine& engine) {
    // Runs before the installed check, so a repeated call still puts the bundle decoder back.
    RegisterAudioLoaders();
    AudioMixer& mixer = engine.Service<AudioMixer>();
    if (mixer.m_installed) return;
    mixer.m_installed = true;
    // Starting from now keeps the time before installation out of the first advance.
    mixer.m_lastReal = engine.RealNow();
    Engine* e = &engine;
    engine.AddFrameHook(FramePhase::Input, [e] { e->Service<AudioMixer>().AdvanceSources(); });
    engine.AddFrameHook(FramePhase::AfterFrame, [e] { e->Service<AudioMixer>().PublishSources(); });
}

AudioMixer& CurrentAudioMixer() {
    return Engine::Current().Service<AudioMixer>();
}
