#pragma once
// Plays clips on a scene object. Playback runs by real time, as a sound card does: the game's
// timeScale does not slow it, pitch does (pitch 2 plays a clip in half its length). A source that
// does not loop stops at the clip's end; one that loops wraps around. Without a sound device the
// clock still runs, so lengths, ends and callbacks behave as with one.
//
//   auto* src = go->AddComponent<AudioSource>();
//   src->clip = Resources::Load<AudioClip>("Voice/music/click");
//   src->Play();
//
// Settings a document may give: clip (asset name), volume, pitch, loop, playOnAwake, mute,
// ignoreListenerPause, ignoreListenerVolume.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/ComponentRegistry.h"

struct AudioVoiceState;

class AudioSource : public Component {
    GLOBE_COMPONENT(AudioSource)
public:
    // Changing the clip while it plays stops the source at the next frame.
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate, 0..3
    bool loop = false;
    // Plays the clip whenever the source becomes enabled.
    bool playOnAwake = true;
    // Keeps playing, silently.
    bool mute = false;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;

    // Starts the clip from the beginning, or from the time set while stopped. A source on an
    // inactive object or a disabled source does not play (a warning says so); no clip, no sound.
    void Play();
    void Pause();
    void UnPause();
    // Ends the clip and every one-shot; time goes back to 0.
    void Stop();
    // Plays `shot` once over whatever the source plays, at volume * volumeScale, with the
    // source's pitch. Stop and Pause act on one-shots too.
    void PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1);

    // True while the clip or a one-shot plays and the source is not paused.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const { return static_cast<float>(m_time); }
    // Moves within the clip (clamped to its length); while stopped, where the next Play starts.
    void set_time(float seconds);

    // Engine side: the source's clock, and what it plays for the mixer.
    void AdvanceClock(double seconds, bool listenerPaused);
    void CollectVoices(std::vector<AudioVoiceState>& out, float listenerVolume, bool listenerPaused) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double time = 0;
        float volumeScale = 1;
        uint64_t key = 0;
    };
    float Rate() const;
    uint64_t NewKey();
    void EndClip();

    bool m_playingClip = false;
    bool m_paused = false;
    double m_time = 0;
    std::shared_ptr<AudioClip> m_playing;  // the clip that Play started
    uint64_t m_key = 0;
    std::vector<OneShot> m_oneShots;
};
