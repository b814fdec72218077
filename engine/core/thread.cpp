/*
 * Implements cThread over a platform thread handle guarded by one mutex. Start, the accessors,
 * IfRunning and Release take the lock. Join, Exit, Suspend, Resume and WaitForQueue instead work
 * on a copy from Handle(), so their waiting happens unlocked. Release then gives up the held
 * handle only if it still matches that copy, so whichever of Join and Exit gets there first closes
 * or abandons it.
 */
#include "engine/core/thread.h"

#include "engine/core/log.h"
#include "platform/sys/clock.h"

int cThread::Start(Procedure procedure, void* argument) {
    if (!procedure) return 0;
    // The function-pointer form is wrapped in a closure, and the procedure's return value is
    // discarded.
    return Start([procedure, argument] { procedure(argument); });
}

int cThread::Start(std::function<void()> body) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second Start while a thread is held returns 0 and leaves the first thread in place.
    if (handle_) return 0;
    handle_ = platform::StartThread(std::move(body));
    if (!handle_) return 0;
    id_ = handle_.Id();
    return 1;
}

bool cThread::Running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<bool>(handle_);
}

DWORD cThread::Id() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return id_;
}

platform::ThreadHandle cThread::Handle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handle_;
}

bool cThread::IfRunning(const std::function<void(DWORD id)>& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!handle_) return false;
    call(id_);
    return true;
}

platform::ThreadHandle cThread::Release(const platform::ThreadHandle& handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty handle, or one no longer matching the held thread, means another caller already let
    // go, so an empty handle is returned.
    if (!handle || handle_.State() != handle.State()) return platform::ThreadHandle();
    platform::ThreadHandle taken = std::move(handle_);
    handle_ = platform::ThreadHandle();
    id_ = 0;
    return taken;
}

void cThread::WaitForQueue() {
    const platform::ThreadHandle handle = Handle();
    // Loops until the post succeeds or the thread has finished, serving sent messages during each
    // 1 ms sleep.
    while (handle && !handle.Finished() && !PostThreadMessage(handle.Id(), WM_APP, 0, 0))
        platform::SleepServingSent(1);
}

void cThread::Join() {
    const platform::ThreadHandle handle = Handle();
    if (!handle) return;
    while (!handle.Wait(0)) platform::SleepServingSent(1);
    Release(handle).Close();
}

int cThread::Suspend() {
    const platform::ThreadHandle handle = Handle();
    if (!handle) return 1;
    return SuspendThread(handle) != static_cast<DWORD>(-1) ? 1 : 0;
}

int cThread::Resume() {
    const platform::ThreadHandle handle = Handle();
    if (!handle) return 1;
    return ResumeThread(handle) != static_cast<DWORD>(-1) ? 1 : 0;
}

void cThread::Exit() {
    const platform::ThreadHandle handle = Handle();
    if (!handle) return;
    const DWORD id = handle.Id();
    // Resume until it runs.
    while (ResumeThread(handle) > 1) {
    }
    EcLog("Exit A");
    PostThreadMessage(id, WM_QUIT, 0, 0);
    EcLog("Exit B");
    EcLog("Exit C");
    // WM_QUIT is posted again on every 1 ms poll, and 200 polls without the thread ending stop the
    // wait.
    int polls = 0;
    while (!handle.Wait(0)) {
        platform::SleepServingSent(1);
        PostThreadMessage(id, WM_QUIT, 0, 0);
        if (++polls >= 200) {
            // A thread cannot be killed safely here: it is left to end on its own.
            Report("thread %u did not stop", static_cast<unsigned>(id));
            Release(handle).Abandon();
            return;
        }
    }
    EcLog("Exit D");
    Release(handle).Close();
    EcLog("Exit E");
}
