/*
 * Turns encoded sound bytes into clips. The first four bytes choose the decoder, and what it
 * yields passes through Create, which checks the layout and trims it to whole frames. Resource
 * files, bundle entries and direct Decode calls share this path and differ in who puts a name in
 * front of the failure reason.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <mutex>

#include "platform/audio/AudioDecoders.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/core/WholeFile.h"
#include "platform/resources/Resources.h"

namespace {

// The bare reason, without the clip's name: loaders put their own file or entry name in front.
std::shared_ptr<AudioClip> DecodeBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                       std::string& error) {
    DecodedAudio decoded;
    bool ok = false;
    // The size test comes first so that memcmp does not read past a shorter buffer. Exactly four
    // bytes are enough to choose a decoder, which then has to refuse a truncated file itself.
    if (size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0) {
        ok = DecodeWav(bytes, size, decoded, error);
    } else if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0) {
        ok = DecodeVorbis(bytes, size, decoded, error);
    } else {
        error = size == 0 ? "the file is empty" : "neither a WAV nor an Ogg file";
    }
    if (!ok) return nullptr;
    return AudioClip::Create(name, decoded.channels, decoded.frequency, std::move(decoded.interleaved));
}

std::shared_ptr<Asset> LoadClipFile(const std::string& file, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes, error)) return nullptr;
    // Resources names the asset after its path.
    return DecodeBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "", error);
}

std::shared_ptr<Asset> DecodeBundleEntry(const std::string& name, const std::string& bytes,
                                         std::string& error) {
    return DecodeBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, error);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int channels, int frequency,
                                             std::vector<int16_t> interleaved) {
    // Checked before anything else because channels is the divisor below.
    if (channels <= 0 || frequency <= 0) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->m_channels = channels;
    clip->m_frequency = frequency;
    // Drops a trailing partial frame so that the PCM size equals samples times channels, which the
    // mixer relies on when it indexes frames. Seven stereo values become 6, which is 3 frames.
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
    clip->m_samples = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
    clip->m_pcm = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const uint8_t* bytes, size_t size, const std::string& name,
                                             std::string& error) {
    // The reason is collected apart, so a successful decode leaves the caller's error untouched.
    std::string why;
    auto clip = DecodeBytes(bytes, size, name, why);
    if (!clip) error = "audio clip '" + name + "': " + why;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& bytes, const std::string& name,
                                             std::string& error) {
    return Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, error);
}

void RegisterAudioLoaders() {
    static std::once_flag resources;
    std::call_once(resources, [] {
        Resources::RegisterLoader(AssetKind::Audio, {".wav", ".ogg"}, LoadClipFile);
    });
    AssetBundle::RegisterDecoder(AssetKind::Audio, DecodeBundleEntry);
}
