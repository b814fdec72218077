// One running copy of a program per folder: a lock file that holds the pid of
// its owner. The lock goes with the process, however it ends. Paths here are
// native ones (UTF-8), used as they are: a lock file's name is no program
// path, and the folders it hashes may be named in any script.
#pragma once

#include <string>

namespace platform {

class InstanceLock {
public:
    explicit InstanceLock(std::string path);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // True when this process holds the lock now (it writes its pid into the
    // file). False when another process holds it or the file cannot be made.
    bool TryAcquire();
    void Release();
    bool Held() const { return fd_ >= 0; }
    // The pid written by the holder, or 0 when there is none to read.
    int OwnerPid() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// The lock file of a named mutex for the calling user, in the user's runtime
// folder: one per user and scope, as the local sockets of WM_COPYDATA
// (TESSALY_COPYDATA_SCOPE keeps test runs apart). The folders are made,
// readable by the user only. Empty when they cannot be made.
std::string UserLockPath(const std::string& mutexName);

// The lock file of a named mutex for one folder (the real path of `folder`)
// for the calling user, beside those of UserLockPath. Empty when the folder
// or the lock folders cannot be found.
std::string UserFolderLockPath(const std::string& mutexName, const std::string& folder);

// True when pid is another process running this very executable in the same
// working folder (a copy of this program started on the same project).
bool IsSameProgramHere(int pid);

// Ends a process that IsSameProgramHere accepts and waits up to waitMs for it
// to go. False when the process is not accepted or cannot be signalled.
bool EndSameProgram(int pid, unsigned waitMs);

}  // namespace platform
