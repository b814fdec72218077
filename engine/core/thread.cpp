#include "engine/core/thread.h"

#include "engine/core/log.h"
#include "platform/sys/clock.h"

int cThread::Start(Procedure procedure, void* argument) {
    if (!procedure) return 0;
    return Start([procedure, argument] { procedure(argument); });
}

int cThread::Start(std::function<void()> body) {
    if (handle_) return 0;
    handle_ = platform::StartThread(std::move(body));
    if (!handle_) return 0;
    id_ = handle_.Id();
    return 1;
}

void cThread::WaitForQueue() {
    while (handle_ && !handle_.Finished() && !PostThreadMessage(id_, WM_APP, 0, 0)) platform::SleepServingSent(1);
}

void cThread::Join() {
    if (!handle_) return;
    while (!handle_.Wait(0)) platform::SleepServingSent(1);
    handle_.Close();
}

int cThread::Suspend() {
    if (!handle_) return 1;
    return SuspendThread(handle_) != static_cast<DWORD>(-1) ? 1 : 0;
}

int cThread::Resume() {
    if (!handle_) return 1;
    return ResumeThread(handle_) != static_cast<DWORD>(-1) ? 1 : 0;
}

void cThread::Exit() {
    if (!handle_) return;
    // Resume until it runs.
    while (ResumeThread(handle_) > 1) {
    }
    EcLog("Exit A");
    PostThreadMessage(id_, WM_QUIT, 0, 0);
    EcLog("Exit B");
    EcLog("Exit C");
    int polls = 0;
    while (!handle_.Wait(0)) {
        platform::SleepServingSent(1);
        PostThreadMessage(id_, WM_QUIT, 0, 0);
        if (++polls >= 200) {
            // A thread cannot be killed safely here: it is left to end on its own.
            Report("thread %u did not stop", static_cast<unsigned>(id_));
            handle_.Abandon();
            id_ = 0;
            return;
        }
    }
    EcLog("Exit D");
    handle_.Close();
    id_ = 0;
    EcLog("Exit E");
}
