/*
 * Starts child programs with posix_spawn and passes a show command to them through an environment
 * variable, which the child reads once with TakeShowCommand. StartProgram builds argv with the
 * program path as argument zero. It copies the current environment without any inherited show
 * command and resets the signal mask and chosen signal handlers in the child. ProgramFolder and
 * IsRunnableFile tell where the running executable lives and whether a path can be started.
 */
#include "platform/sys/launch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

extern char** environ;

namespace platform {

int TakeShowCommand(int fallback) {
    const char* value = std::getenv(kShowCommandVariable);
    if (!value) return fallback;
    std::string text = value;
    // Removed as soon as it is read, even when the value is rejected below.
    unsetenv(kShowCommandVariable);
    // Only one or two decimal digits are accepted, so the range is 0 to 99: "5" gives 5, while
    // "-1", "123" and "" give fallback.
    if (text.empty() || text.size() > 2) return fallback;
    for (char c : text)
        if (c < '0' || c > '9') return fallback;
    return std::atoi(text.c_str());
}

std::string ProgramFolder() {
    std::error_code ec;
    // The error_code overload reports failure in ec instead of throwing.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return std::string();
    return self.parent_path().string();
}

bool IsRunnableFile(const std::string& nativePath) {
    struct stat st;
    if (nativePath.empty() || stat(nativePath.c_str(), &st) != 0) return false;
    // stat follows links; access checks execute permission for the real user.
    return S_ISREG(st.st_mode) && access(nativePath.c_str(), X_OK) == 0;
}

int StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 int showCommand) {
    std::vector<std::string> argText;
    argText.reserve(args.size() + 1);
    argText.push_back(program);
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into argText, which must stay alive and unchanged until posix_spawn returns.
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The environment of this program, with the show command in place of any
    // inherited one.
    const std::string prefix = std::string(kShowCommandVariable) + "=";
    std::vector<std::string> envText;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) envText.emplace_back(*e);
    envText.push_back(prefix + std::to_string(showCommand));
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The folder change is done in the child before the program runs. The call returns no check
    // here.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The child starts with no signal blocked and the usual handling of the
    // signals this program may have changed.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // Without the "p" variant there is no PATH search, so `program` must be a path.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn returns its error number instead of setting errno.
        errno = rc;
        return -1;
    }
    return static_cast<int>(pid);
}

}  // namespace platform
