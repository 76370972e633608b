#pragma once
// A sound: decoded PCM, 16-bit interleaved, with its channel count and sample rate. Clips are
// immutable once made, so the mixer may read one from the audio thread while the main thread
// hands it around.
//
//   std::string error;
//   auto clip = AudioClip::Decode(bytes, "voice/hello", error);  // WAV or Ogg Vorbis
//   float seconds = clip->length();
//
// Built-in resources (.wav, .ogg) and bundle entries of kind audio load as clips once
// RegisterAudioLoaders has run (InstallAudio does it).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

class AudioClip : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Audio;
    AssetKind Kind() const override { return kKind; }

    // A clip from samples already decoded; `interleaved` holds frames of `channels` samples.
    // Null when channels or frequency are not positive.
    static std::shared_ptr<AudioClip> Create(const std::string& name, int channels, int frequency,
                                             std::vector<int16_t> interleaved);
    // WAV (PCM 8/16/24/32-bit, IEEE float) or Ogg Vorbis, told apart by their first bytes. Null
    // with `error` naming the clip and what is wrong when the bytes do not decode.
    static std::shared_ptr<AudioClip> Decode(const uint8_t* bytes, size_t size, const std::string& name,
                                             std::string& error);
    static std::shared_ptr<AudioClip> Decode(const std::string& bytes, const std::string& name,
                                             std::string& error);

    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    // Frames, i.e. samples per channel.
    int samples() const { return m_samples; }
    float length() const { return m_frequency > 0 ? static_cast<float>(m_samples) / m_frequency : 0.0f; }
    double lengthExact() const {
        return m_frequency > 0 ? static_cast<double>(m_samples) / m_frequency : 0.0;
    }
    const std::vector<int16_t>& pcm() const { return m_pcm; }

private:
    int m_channels = 0;
    int m_frequency = 0;
    int m_samples = 0;
    std::vector<int16_t> m_pcm;
};

// Adds the .wav/.ogg loader to the built-in resources (once per process) and the audio decoder
// to asset bundles (again on every call, so a test that replaced it gets it back).
void RegisterAudioLoaders();
