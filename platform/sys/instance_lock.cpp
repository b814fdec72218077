/*
 * Implements a per-folder single-instance lock as an flock on a file that holds the owner's pid,
 * plus helpers to find and end a competing copy of the same program. TryAcquire opens, locks and
 * writes the pid; Release truncates before unlocking; OwnerPid reads the pid without taking the
 * lock. The lock paths live in a private per-user folder, optionally narrowed by a scope variable,
 * and UserFolderLockPath names a lock by a hash of a folder's real path.
 */
#include "platform/sys/instance_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {
namespace {

std::string LinkTarget(const std::string& link) {
    char buf[PATH_MAX];
    // readlink does not add a terminator, so one byte is kept free for it. Failure or an empty
    // link gives an empty string.
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return buf;
}

bool ProcessGone(int pid) {
    // ESRCH means no such process; any other failure, such as EPERM, counts as still running.
    if (kill(pid, 0) != 0) return errno == ESRCH;
    // A zombie child still answers kill; its state tells.
    std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = std::fopen(stat.c_str(), "r");
    if (!f) return true;
    char line[512] = {};
    bool zombie = false;
    if (std::fgets(line, sizeof line, f)) {
        // The last ')' is used because the command name in parentheses may itself contain spaces
        // or ')'; the state letter follows ") ".
        const char* close = std::strrchr(line, ')');
        zombie = close && close[1] == ' ' && close[2] == 'Z';
    }
    std::fclose(f);
    return zombie;
}

}  // namespace

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::TryAcquire() {
    // Already held: succeeds without touching the file.
    if (fd_ >= 0) return true;
    // No O_TRUNC: a process that fails to get the lock must not wipe the holder's pid, so
    // truncation waits until the lock is held.
    int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    std::string pid = std::to_string(getpid()) + "\n";
    // The pid replaces any stale one from a holder that died without Release. If writing fails,
    // the lock is dropped again.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        flock(fd, LOCK_UN);
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    // The pid goes first, so nobody reads a pid that no longer holds the lock.
    if (ftruncate(fd_, 0) != 0) {
    }
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

int InstanceLock::OwnerPid() const {
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[32] = {};
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    // An empty file, as Release leaves it, reads as no owner.
    if (n <= 0) return 0;
    char* end = nullptr;
    // strtol stops at the '\n'. Anything that is not a positive int gives 0.
    long pid = std::strtol(buf, &end, 10);
    if (end == buf || pid <= 0 || pid > INT_MAX) return 0;
    return static_cast<int>(pid);
}

bool IsSameProgramHere(int pid) {
    // The calling process is never its own rival.
    if (pid <= 0 || pid == getpid()) return false;
    std::string proc = "/proc/" + std::to_string(pid);
    std::string exe = LinkTarget(proc + "/exe");
    std::string cwd = LinkTarget(proc + "/cwd");
    // Links of another user's process usually cannot be read, and such a process is not accepted.
    if (exe.empty() || cwd.empty()) return false;
    return exe == LinkTarget("/proc/self/exe") && cwd == LinkTarget("/proc/self/cwd");
}

bool EndSameProgram(int pid, unsigned waitMs) {
    if (!IsSameProgramHere(pid)) return false;
    if (kill(pid, SIGTERM) != 0) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // Polls every 5 ms until the process is gone or waitMs has passed. True is returned even when
    // it still runs after the wait.
    while (!ProcessGone(pid) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

std::string UserLockPath(const std::string& mutexName) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime ? std::string(runtime) : std::string("/tmp");
    folder += "/tessaly-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    // A folder that another user made, or that others may write, is not used.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077))
        return {};
    const char* scope = std::getenv("TESSALY_COPYDATA_SCOPE");
    if (scope && *scope) {
        // The scope must be a single name, so it cannot lead out of the user's folder. Example:
        // runtime folder "/run/user/1000", scope "t1" and name "m" give
        // "/run/user/1000/<prefix>-1000/t1/m.lock".
        if (std::strchr(scope, '/') || std::strcmp(scope, "..") == 0 || std::strcmp(scope, ".") == 0) return {};
        folder += "/" + std::string(scope);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    }
    return folder + "/" + mutexName + ".lock";
}

std::string UserFolderLockPath(const std::string& mutexName, const std::string& folder) {
    // realpath makes different spellings of one folder, including links, share one lock.
    char* real = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (!real) return {};
    // FNV-1a over the real path names the lock.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char* p = real; *p; ++p) {
        hash ^= static_cast<unsigned char>(*p);
        hash *= 0x100000001b3ull;
    }
    std::free(real);
    char name[32];
    std::snprintf(name, sizeof name, "_%016llx", static_cast<unsigned long long>(hash));
    // The name becomes mutexName, then "_", then 16 lowercase hex digits of the hash.
    return UserLockPath(mutexName + name);
}

}  // namespace platform
