/*
 * Has the speech program write a clip through ProgramRunner, then judges success by the exit
 * status and the size of the file.
 */
#include "tools/globe-content/NarrationWriter.h"

#include <filesystem>

#include "tools/globe-content/ProgramRunner.h"

namespace fs = std::filesystem;

bool NarrationWriter::Speak(const std::string& espeak, const std::string& voice, const std::string& text,
                            const std::string& wav, std::string& error) {
    std::error_code ec;
    // An error here is ignored, because a missing folder shows up below as a missing file.
    fs::create_directories(fs::path(wav).parent_path(), ec);
    std::string why;
    // The "--" ends the options, so text starting with a dash is still spoken.
    bool ran = ProgramRunner::Run({espeak, "-v", voice, "-s", "150", "-w", wav, "--", text}, why);
    // Relies on the wording of ProgramRunner's start error; change both together.
    if (!ran && why.find("cannot be started") != std::string::npos) {
        error = why + "; install espeak-ng or use --no-voices";
        return false;
    }
    // Less than a WAV header is no sound at all.
    if (!ran || !fs::exists(wav, ec) || fs::file_size(wav, ec) < 44) {
        error = espeak + " -v " + voice + ": failed to write " + wav;
        return false;
    }
    return true;
}
