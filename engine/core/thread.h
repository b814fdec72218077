// The engine's thread object: start, join by polling, suspend, resume, exit.
// Its members are guarded: one thread may start and join it while another
// looks at it, suspends it or ends it with Exit. Whichever of Join and Exit
// finds the ended thread first lets go of the handle and joins it; the other
// finds nothing left to do.
#pragma once

#include <functional>
#include <mutex>

#include "platform/thread/thread.h"

class cThread {
public:
    using Procedure = unsigned (*)(void*);

    cThread() = default;
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;
    ~cThread() { Exit(); }

    int Start(Procedure procedure, void* argument);
    int Start(std::function<void()> body);
    // Polls every 1 ms until the thread has ended.
    void Join();
    int Suspend();
    int Resume();
    // Asks the thread to quit (WM_QUIT) and waits; a thread that does not end
    // within 200 polls is given up: logged and no longer waited for.
    void Exit();

    // A thread is held from its start until a join or an exit lets go of it.
    bool Running() const;
    DWORD Id() const;
    // A copy of the handle: it stays usable whoever lets go of the thread.
    platform::ThreadHandle Handle() const;
    // Runs call with the thread's id while a thread is held, and false
    // without one. No join lets go of the thread meanwhile: what call does
    // is seen by the joining thread once its Join returns. call must not
    // wait.
    bool IfRunning(const std::function<void(DWORD id)>& call);
    // Posts WM_APP until the thread's queue exists (the start handshake).
    void WaitForQueue();

private:
    // Lets go of the thread when handle still holds it; the handle to close
    // or give up, empty when another did so first.
    platform::ThreadHandle Release(const platform::ThreadHandle& handle);

    mutable std::mutex mutex_;
    DWORD id_ = 0;
    platform::ThreadHandle handle_;
};
