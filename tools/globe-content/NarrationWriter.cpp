#include "tools/globe-content/NarrationWriter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

bool NarrationWriter::Speak(const std::string& espeak, const std::string& voice, const std::string& text,
                            const std::string& wav, std::string& error) {
    std::error_code ec;
    fs::create_directories(fs::path(wav).parent_path(), ec);
    std::vector<std::string> args = {espeak, "-v", voice, "-s", "150", "-w", wav, "--", text};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, espeak.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error =
            espeak + ": cannot be started (" + std::strerror(rc) + "); install espeak-ng or use --no-voices";
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Less than a WAV header is no sound at all.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(wav, ec) ||
        fs::file_size(wav, ec) < 44) {
        error = espeak + " -v " + voice + ": failed to write " + wav;
        return false;
    }
    return true;
}
