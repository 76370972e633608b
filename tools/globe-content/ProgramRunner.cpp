/*
 * Starts a program with posix_spawnp, which searches PATH, and blocks until it ends. Only a normal
 * exit with status 0 counts as success; death by a signal is reported as a failure.
 */
#include "tools/globe-content/ProgramRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

bool ProgramRunner::Run(const std::vector<std::string>& args, std::string& error) {
    if (args.empty()) {
        error = "no program given";
        return false;
    }
    // The argument vector needs writable char pointers. They point into this copy, so it must stay
    // unchanged until the spawn is done.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The error number is the return value; errno is not used here.
    if (rc != 0) {
        error = args[0] + ": cannot be started (" + std::strerror(rc) + ")";
        return false;
    }
    int status = 0;
    // A signal arriving in this process can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = args[0] + ": failed";
        return false;
    }
    return true;
}
