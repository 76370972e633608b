#pragma once
// Narration clips spoken by espeak-ng, which writes the WAV file itself.
#include <string>

class NarrationWriter {
public:
    // Runs `espeak` (a program name or path) with `voice` to write `text` to `wav`, making its
    // folder. False with `error` when the program cannot start, fails or writes no sound.
    static bool Speak(const std::string& espeak, const std::string& voice, const std::string& text,
                      const std::string& wav, std::string& error);
};
