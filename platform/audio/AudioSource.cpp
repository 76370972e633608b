/*
 * Holds what one source is playing: the main clip with its clock, and a list of one-shots, each
 * with a clock of its own. Play, PlayOneShot and set_time change that state and take new voice
 * keys from the AudioMixer service. AdvanceClock then moves the clocks and drops what has run out,
 * and CollectVoices describes the rest as voices without changing anything.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Debug.h"

GLOBE_REGISTER(AudioSource, [](auto& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
    t.Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume);
});

namespace {
// The clock reaching a clip's end within this counts as the end: frame steps that should sum to
// the length may fall short of it by rounding.
constexpr double kEndSlack = 1e-6;
}  // namespace

void AudioSource::Awake() {
    Engine::Current().Service<AudioMixer>().AddSource(this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

uint64_t AudioSource::NewKey() {
    return Engine::Current().Service<AudioMixer>().NewVoiceKey();
}

// A NaN or infinite pitch counts as 1, as a clamp would let NaN through into the clocks. Pitch 5
// gives 3 and pitch -1 gives 0, where the clocks stand still but the source still counts as
// playing.
float AudioSource::Rate() const {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("[AudioSource] cannot play a disabled audio source on '" +
                          (gameObject() ? gameObject()->name : std::string("?")) + "'");
        return;
    }
    if (!clip) return;
    // A stopped source starts where set_time put it; a playing or paused one starts over.
    double start = m_playingClip ? 0.0 : m_time;
    // The time may have been set for a longer clip: 0.75 is past the end of a half-second one,
    // which then plays from 0.
    if (start >= clip->lengthExact()) start = 0;
    m_playing = clip;
    m_playingClip = true;
    m_paused = false;
    m_time = start;
    m_key = NewKey();
}

void AudioSource::Pause() {
    // Ignored when idle, since PlayOneShot does not clear the flag and a later one-shot would be
    // held.
    if (m_playingClip || !m_oneShots.empty()) m_paused = true;
}

void AudioSource::UnPause() {
    m_paused = false;
}

// Leaves the one-shots and the pause flag alone, so a clip that runs out does not cut off sounds
// played over it.
void AudioSource::EndClip() {
    m_playingClip = false;
    m_playing.reset();
    m_time = 0;
    m_key = 0;
}

void AudioSource::Stop() {
    EndClip();
    m_paused = false;
    m_oneShots.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
    if (!shot) {
        Debug::LogWarning("[AudioSource] PlayOneShot was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("[AudioSource] cannot play a disabled audio source on '" +
                          (gameObject() ? gameObject()->name : std::string("?")) + "'");
        return;
    }
    m_oneShots.push_back({std::move(shot), 0.0, volumeScale, NewKey()});
}

bool AudioSource::isPlaying() const {
    return !m_paused && (m_playingClip || !m_oneShots.empty());
}

void AudioSource::set_time(float seconds) {
    // While playing, the limit comes from the clip that Play started, even if `clip` has been
    // changed since.
    const AudioClip* c = m_playingClip ? m_playing.get() : clip.get();
    if (!c || !std::isfinite(seconds)) return;
    m_time = std::clamp(static_cast<double>(seconds), 0.0, c->lengthExact());
    if (m_playingClip) m_key = NewKey();
}

void AudioSource::AdvanceClock(double seconds, bool listenerPaused) {
    // Comes before the pause check, so a changed clip ends a paused source's playback too.
    if (m_playingClip && clip != m_playing) EndClip();
    if (m_paused || (listenerPaused && !ignoreListenerPause)) return;
    double step = seconds * Rate();
    if (m_playingClip) {
        double length = m_playing->lengthExact();
        m_time += step;
        if (m_time >= length - kEndSlack) {
            // An empty clip ends even when looping, as fmod by 0 would give NaN.
            if (loop && length > 0) {
                m_time = std::fmod(m_time, length);
                // A time just short of the end passes through fmod unchanged and has to be wrapped
                // here.
                if (m_time >= length - kEndSlack) m_time = 0;
            } else {
                EndClip();
            }
        }
    }
    for (auto& shot : m_oneShots) shot.time += step;
    std::erase_if(m_oneShots, [](const OneShot& s) { return s.time >= s.clip->lengthExact() - kEndSlack; });
    if (!m_playingClip && m_oneShots.empty()) m_paused = false;
}

void AudioSource::CollectVoices(std::vector<AudioVoiceState>& out, float listenerVolume,
                                bool listenerPaused) const {
    float level = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    float gain = mute ? 0.0f : level * (ignoreListenerVolume ? 1.0f : listenerVolume);
    bool paused = m_paused || (listenerPaused && !ignoreListenerPause);
    if (m_playingClip && m_playing) out.push_back({m_key, m_playing, m_time, gain, Rate(), loop, paused});
    // A negative scale counts as 0, but there is no upper limit: volume 0.5, listener volume 1 and
    // scale 3 give a gain of 1.5.
    for (const auto& shot : m_oneShots)
        out.push_back(
            {shot.key, shot.clip, shot.time, gain * std::max(0.0f, shot.volumeScale), Rate(), false, paused});
}
