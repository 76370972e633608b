/*
 * Fills a voice folder with background tracks made from one tune and effects copied from the sound
 * theme, stopping at the first failure and leaving the files already written.
 */
#include "tools/globe-content/puzzle/GameSounds.h"
#include "tools/globe-content/puzzle/GameFile.h"

#include "platform/audio/AudioTestClips.h"
#include "platform/core/WholeFile.h"
#include "tools/globe-content/CalmTune.h"

namespace fs = std::filesystem;

bool GameSounds::Write(const fs::path& folder, const std::string& soundTheme,
                       const std::vector<std::pair<std::string, std::string>>& effects, std::string& error) {
    // The same tune rendered at other rates and played at the usual one: slower and lower, or
    // quicker and higher, so the tracks differ.
    const double paces[kTracks] = {1.0, 0.89, 1.12, 0.8};
    for (int i = 0; i < kTracks; ++i) {
        // The pace divides the rate: 0.8 renders at 1.25 times kSampleRate, and playing that at
        // kSampleRate takes a quarter longer.
        auto samples = CalmTune::Render(int(CalmTune::kSampleRate / paces[i]));
        if (!PutGameFile(folder / ("bgm" + std::to_string(i + 1) + ".wav"),
                         audio_test::Wav16(1, CalmTune::kSampleRate, samples), error))
            return false;
    }
    for (const auto& [clip, sound] : effects) {
        std::string bytes;
        fs::path source = fs::path(soundTheme) / (sound + ".oga");
        // The reader's message is replaced by one that tells the user which package supplies the
        // sounds. The bytes are copied unchanged; just the extension turns from .oga to .ogg.
        if (!ReadWholeFile(source.string(), bytes, error)) {
            error = source.string() + ": cannot be read (install sound-theme-freedesktop)";
            return false;
        }
        if (!PutGameFile(folder / (clip + ".ogg"), bytes, error)) return false;
    }
    return true;
}
