// The engine's thread object: start, join by polling, suspend, resume, exit.
#pragma once

#include <functional>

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

    bool Running() const { return static_cast<bool>(handle_); }
    DWORD Id() const { return id_; }
    const platform::ThreadHandle& Handle() const { return handle_; }
    // Posts WM_APP until the thread's queue exists (the start handshake).
    void WaitForQueue();

private:
    DWORD id_ = 0;
    platform::ThreadHandle handle_;
};
