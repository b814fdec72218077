// Threads with message queues, the way the programs expect them: each thread
// gets a queue when it first looks for messages, posted messages wait in it,
// and messages sent from another thread are served while the receiver waits
// for messages. Suspending is cooperative: a suspended thread parks at its next
// wait point (a sleep, a message wait, or while it waits on a sent message),
// and SuspendThread returns once it has parked.
#pragma once

#include <functional>
#include <memory>

#include "platform/base/win_types.h"

namespace platform {

struct ThreadState;

// A started thread. Copies refer to the same thread.
class ThreadHandle {
public:
    ThreadHandle() = default;
    explicit ThreadHandle(std::shared_ptr<ThreadState> s) : state_(std::move(s)) {}
    explicit operator bool() const { return state_ != nullptr; }
    DWORD Id() const;
    bool Finished() const;
    // Waits for the thread to end, at most timeoutMs (0: just a look).
    bool Wait(DWORD timeoutMs) const;
    // Lets go of a thread that will not stop: it is no longer waited for.
    void Abandon();
    // Joins a finished thread; the handle becomes empty.
    void Close();
    const std::shared_ptr<ThreadState>& State() const { return state_; }

private:
    std::shared_ptr<ThreadState> state_;
};

ThreadHandle StartThread(std::function<void()> body);

// Waits, at most timeoutMs in all, for the threads let go of by Abandon to
// end; true when none is still running. Shared resources a let-go thread may
// use are released only after this.
bool WaitForAbandonedThreads(DWORD timeoutMs);

// Parks the calling thread while another thread has it suspended.
void ParkIfSuspended();

// Sleeps, serving the calls other threads send to this one meanwhile (a thread
// that waits for another must not keep that one waiting on it).
void SleepServingSent(DWORD ms);

// Runs a call on another thread's message loop and waits for its result. The
// caller keeps serving calls sent to itself meanwhile. On its own thread the
// call runs at once. A thread that has ended, or never had a message queue,
// gives 0 without running it.
LRESULT SendToThread(DWORD threadId, const std::function<LRESULT()>& call);

// Posts to a thread's queue; the hwnd is carried with the message.
bool PostToThread(DWORD threadId, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Drops the messages posted to a window from its thread's queue (the window
// is going away).
void DropPosted(DWORD threadId, HWND hwnd);

// The dispatch of a message to its window procedure, installed by the window
// system; without it DispatchMessage does nothing.
using DispatchHook = LRESULT (*)(const MSG&);
void SetDispatchHook(DispatchHook hook);

// A toolkit's event loop that a thread waits in instead of its own condition
// (the window thread of the real window system). pump handles the pending
// events; wait blocks until an event comes, wake is called or timeoutMs passes
// (0xFFFFFFFF: no limit), leaving input events alone when userInput is false;
// wake may be called from any thread.
struct EventSource {
    void (*pump)();
    void (*wait)(DWORD timeoutMs, bool userInput);
    void (*wake)();
};
// Sets the calling thread's event source; null goes back to the plain wait.
void SetThreadEventSource(const EventSource* source);

// True while the calling thread has a message queue.
bool HasMessageQueue();
// Gives the calling thread its message queue (a thread that makes a window
// has one).
void EnsureMessageQueue();

}  // namespace platform

DWORD GetCurrentThreadId();
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// 0 when WM_QUIT is taken, else non-zero. A null hwnd takes any message.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL WaitMessage();
// Waits for a message, at most timeoutMs; true when one is waiting.
bool MsgWaitForMessage(DWORD timeoutMs);
LRESULT DispatchMessage(const MSG* msg);
BOOL TranslateMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
// Returns the previous suspend count, or (DWORD)-1 on failure.
DWORD SuspendThread(const platform::ThreadHandle& thread);
DWORD ResumeThread(const platform::ThreadHandle& thread);
