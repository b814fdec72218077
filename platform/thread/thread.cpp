/*
 * Gives each thread a ThreadState holding its posted messages, the calls other threads have sent
 * it and its suspend count, all guarded by the state's own mutex. States are found by id through a
 * registry of weak pointers, and a thread reaches its own through t_self, which is created on
 * first use for threads not started here. Posting appends a MSG and wakes the receiver. Sending
 * queues a SentCall and keeps the sender in WaitPoint until the receiver has run it. The thread's
 * own waits go through WaitPoint, which serves sent calls, parks while suspended and sleeps on the
 * condition or the event source; waits on another thread use that thread's cvOthers.
 */
#include "platform/thread/thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sys/clock.h"

namespace platform {

// One call queued on a target thread. The target sets result and done under the sender's mutex and
// then wakes the sender, whose WaitPoint checks done under that same mutex. sender also keeps the
// sending thread's state alive until then.
struct SentCall {
    std::function<LRESULT()> call;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadState> sender;
};

// One per thread, shared by the running thread (through t_self or the StartThread lambda),
// ThreadHandle copies and the abandoned list, while the registry holds only weak pointers. m
// guards every field except id, which is set before registration, and source, which is atomic.
struct ThreadState {
    DWORD id = 0;
    std::mutex m;
    std::condition_variable cv;          // wakes the thread itself
    std::condition_variable cvOthers;    // wakes threads that wait on this one
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentCall>> sent;
    bool hasQueue = false;
    bool finished = false;
    int suspendCount = 0;
    // SuspendThread waits on cvOthers until this is true before it returns.
    bool waiting = false;  // inside a wait point, will not run until resumed
    std::thread thread;
    bool abandoned = false;
    std::atomic<const EventSource*> source{nullptr};

    // Wakes the thread itself, in its condition or its event source.
    void Wake() {
        // Both are notified, because a thread waiting in its event source does not watch cv.
        cv.notify_all();
        if (auto src = source.load()) src->wake();
    }

    ~ThreadState() {
        // Destroying a joinable std::thread calls std::terminate. The last owner may be the thread
        // itself, which cannot join itself, so the thread is detached.
        if (thread.joinable()) thread.detach();
    }
};

namespace {

// Ids start at 1, so Id() can use 0 for an empty handle.
std::atomic<DWORD> g_nextId{1};
std::mutex g_registryMutex;
// Weak pointers let a state die once its thread and handles drop it; after that, Find gives null
// for its id.
std::map<DWORD, std::weak_ptr<ThreadState>> g_registry;
// Threads let go of that may still be running.
std::mutex g_abandonedMutex;
std::vector<std::shared_ptr<ThreadState>> g_abandoned;
std::atomic<DispatchHook> g_dispatch{nullptr};

thread_local std::shared_ptr<ThreadState> t_self;

void Register(const std::shared_ptr<ThreadState>& s) {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_registry[s->id] = s;
}

std::shared_ptr<ThreadState> Find(DWORD id) {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = g_registry.find(id);
    if (it == g_registry.end()) return nullptr;
    return it->second.lock();
}

void ParkHookFn() { ParkIfSuspended(); }

// Hands ParkIfSuspended to SetParkHook during static initialization.
struct ParkHookInstaller {
    ParkHookInstaller() { SetParkHook(&ParkHookFn); }
} g_parkHookInstaller;

// Threads not made by StartThread, such as the main thread, get a state and an id the first time
// they call in.
ThreadState& Self() {
    if (!t_self) {
        t_self = std::make_shared<ThreadState>();
        t_self->id = g_nextId++;
        Register(t_self);
    }
    return *t_self;
}

// Runs the calls sent to this thread. Called with the lock held; the lock is
// released while a call runs.
void ServeSent(ThreadState& s, std::unique_lock<std::mutex>& lock) {
    while (!s.sent.empty()) {
        // The item is popped before the unlock, so no other pass runs it again. The call may
        // itself post or send, which needs this thread's lock to be free.
        auto item = s.sent.front();
        s.sent.pop_front();
        lock.unlock();
        LRESULT r = item->call();
        {
            // The sender's own mutex guards done and result. The target's lock is released at this
            // point, so the two locks are never held together.
            std::lock_guard<std::mutex> senderLock(item->sender->m);
            item->result = r;
            item->done = true;
        }
        item->sender->Wake();
        lock.lock();
    }
}

// Waits on the thread's own condition until pred holds or the deadline
// passes. While suspended the thread stays parked here.
template <class Pred>
bool WaitPoint(ThreadState& s, std::unique_lock<std::mutex>& lock, Pred pred, DWORD timeoutMs, bool serveSent,
               bool userInput = true) {
    // A timeoutMs of 0xFFFFFFFF means no limit. A timeoutMs of 0 makes the deadline now, so pred
    // is still checked once before false is returned.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (serveSent) ServeSent(s, lock);
        // Suspension is checked before pred, so a suspended thread does not return even when what
        // it waits for has arrived.
        if (s.suspendCount > 0) {
            s.waiting = true;
            s.cvOthers.notify_all();
            s.cv.wait(lock, [&] { return s.suspendCount == 0; });
            s.waiting = false;
            // After a resume, the loop serves sent calls again and rechecks the suspend count
            // before it looks at pred.
            continue;
        }
        if (pred()) return true;
        if (timeoutMs != 0xFFFFFFFFu && std::chrono::steady_clock::now() >= deadline) return false;
        s.waiting = true;
        s.cvOthers.notify_all();
        // With an event source, the lock is dropped during the wait so other threads can post and
        // send; Wake reaches the thread through the source's wake.
        if (auto src = s.source.load()) {
            DWORD left = 0xFFFFFFFFu;
            if (timeoutMs != 0xFFFFFFFFu) {
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                // The time left is cut to whole milliseconds and 1 is added, so the source never
                // gets 0 and the loop does not spin: 0.4 ms left gives 1, and 12.7 ms gives 13.
                left = static_cast<DWORD>(std::max<long long>(0, ms.count()) + 1);
            }
            lock.unlock();
            src->wait(left, userInput);
            lock.lock();
        } else if (timeoutMs == 0xFFFFFFFFu) {
            // There is no predicate here: any wake, spurious or not, loops back to serve sent
            // calls and check everything again.
            s.cv.wait(lock);
        } else {
            s.cv.wait_until(lock, deadline);
        }
        s.waiting = false;
    }
}

// A null hwnd matches any window, and lo = hi = 0 matches any message. Otherwise the range is
// inclusive, so lo = hi = WM_TIMER takes only that message.
bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// Looks in post order and takes the first hit. out may be null for a mere check, and remove
// decides whether the message leaves the queue.
bool TakePosted(ThreadState& s, MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
        // WM_QUIT is seen whatever the filter.
        if (Matches(*it, hwnd, lo, hi) || it->message == WM_QUIT) {
            if (out) *out = *it;
            if (remove) s.posted.erase(it);
            return true;
        }
    }
    return false;
}

bool HasMatching(ThreadState& s, HWND hwnd, UINT lo, UINT hi) { return TakePosted(s, nullptr, hwnd, lo, hi, false); }

void Finish(ThreadState& s) {
    std::deque<std::shared_ptr<SentCall>> pending;
    {
        std::lock_guard<std::mutex> lock(s.m);
        // Setting finished and emptying sent under one lock means SendToThread, which checks
        // finished under the same lock, cannot queue a call that would never run.
        s.finished = true;
        pending.swap(s.sent);
    }
    // Each unserved sender is released with done set and result left at 0, so its SendToThread
    // returns 0.
    for (auto& item : pending) {
        {
            std::lock_guard<std::mutex> senderLock(item->sender->m);
            item->done = true;
        }
        item->sender->Wake();
    }
    // Wakes handle Wait calls, SuspendThread and WaitForAbandonedThreads, all of which wait on
    // cvOthers.
    s.cvOthers.notify_all();
}

}  // namespace

DWORD ThreadHandle::Id() const { return state_ ? state_->id : 0; }

bool ThreadHandle::Finished() const {
    if (!state_) return true;
    std::lock_guard<std::mutex> lock(state_->m);
    return state_->finished;
}

bool ThreadHandle::Wait(DWORD timeoutMs) const {
    if (!state_) return true;
    std::unique_lock<std::mutex> lock(state_->m);
    // A timeoutMs of 0 only looks at finished; Finish notifies cvOthers.
    return state_->cvOthers.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state_->finished; });
}

void ThreadHandle::Abandon() {
    if (!state_) return;
    {
        // The thread is detached so Close no longer joins it. Its state moves to g_abandoned so
        // that WaitForAbandonedThreads can still see it end, and then the handle is emptied.
        std::lock_guard<std::mutex> lock(state_->m);
        state_->abandoned = true;
        if (state_->thread.joinable()) state_->thread.detach();
    }
    {
        std::lock_guard<std::mutex> lock(g_abandonedMutex);
        g_abandoned.push_back(state_);
    }
    state_.reset();
}

bool WaitForAbandonedThreads(DWORD timeoutMs) {
    std::vector<std::shared_ptr<ThreadState>> threads;
    {
        std::lock_guard<std::mutex> lock(g_abandonedMutex);
        // The list is taken out first, so Abandon calls made while this waits are not blocked on
        // g_abandonedMutex.
        threads.swap(g_abandoned);
    }
    // One deadline for all the threads keeps the whole wait within timeoutMs: with 100 ms, if the
    // first thread takes 80 ms, the rest share the remaining 20.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<std::shared_ptr<ThreadState>> running;
    for (auto& s : threads) {
        std::unique_lock<std::mutex> lock(s->m);
        if (!s->cvOthers.wait_until(lock, deadline, [&] { return s->finished; })) running.push_back(s);
    }
    std::lock_guard<std::mutex> lock(g_abandonedMutex);
    // Threads still running go back on the list so that a later call can wait for them again.
    g_abandoned.insert(g_abandoned.end(), running.begin(), running.end());
    return running.empty();
}

void ThreadHandle::Close() {
    if (!state_) return;
    if (state_->thread.joinable()) {
        // Joining the calling thread itself throws std::system_error, so a thread that closes its
        // own handle detaches instead.
        if (state_->thread.get_id() == std::this_thread::get_id())
            state_->thread.detach();
        else
            state_->thread.join();
    }
    state_.reset();
}

ThreadHandle StartThread(std::function<void()> body) {
    auto s = std::make_shared<ThreadState>();
    // The id is assigned and registered before the thread starts, so Find can reach the thread as
    // soon as StartThread returns.
    s->id = g_nextId++;
    Register(s);
    std::weak_ptr<ThreadState> weak = s;
    try {
        // The thread holds its own state; the lock keeps it from running before
        // its std::thread is stored.
        std::lock_guard<std::mutex> lock(s->m);
        s->thread = std::thread([s, body = std::move(body)]() mutable {
            { std::lock_guard<std::mutex> wait(s->m); }
            // Makes Self() inside body return this state instead of creating a new one.
            t_self = s;
            body();
            // After Finish, t_self is dropped; the lambda's own copy of s keeps the state alive
            // until the thread exits.
            Finish(*s);
            t_self.reset();
        });
    } catch (...) {
        return ThreadHandle();
    }
    return ThreadHandle(s);
}

void ParkIfSuspended() {
    ThreadState& s = Self();
    std::unique_lock<std::mutex> lock(s.m);
    if (s.suspendCount == 0) return;
    // A pred that always holds, with a zero timeout, returns as soon as the suspend count reaches
    // 0. Sent calls are not served here.
    WaitPoint(s, lock, [] { return true; }, 0, false);
}

void SleepServingSent(DWORD ms) {
    ThreadState& s = Self();
    std::unique_lock<std::mutex> lock(s.m);
    // A pred that never holds makes the wait run for the full ms. userInput false tells the event
    // source to leave input events alone.
    WaitPoint(s, lock, [] { return false; }, ms, true, false);
}

LRESULT SendToThread(DWORD threadId, const std::function<LRESULT()>& call) {
    ThreadState& self = Self();
    // A call to the thread's own id runs directly; queuing it would leave the thread waiting on
    // itself.
    if (threadId == self.id) return call();
    auto target = Find(threadId);
    if (!target) return 0;
    auto item = std::make_shared<SentCall>();
    item->call = call;
    // Self() above has set t_self, so sender is never null.
    item->sender = t_self;
    {
        std::lock_guard<std::mutex> lock(target->m);
        // This check runs under the target's lock, the same one Finish takes, so a queued call is
        // either served or released with 0.
        if (target->finished || !target->hasQueue) return 0;
        target->sent.push_back(item);
    }
    target->Wake();
    std::unique_lock<std::mutex> lock(self.m);
    // A thread waiting on a sent message serves calls, not input.
    WaitPoint(self, lock, [&] { return item->done; }, 0xFFFFFFFFu, true, false);
    return item->result;
}

bool PostToThread(DWORD threadId, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto target = Find(threadId);
    if (!target) return false;
    {
        std::lock_guard<std::mutex> lock(target->m);
        if (target->finished || !target->hasQueue) return false;
        MSG m;
        m.hwnd = hwnd;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = timeGetTime();
        target->posted.push_back(m);
    }
    target->Wake();
    return true;
}

void DropPosted(DWORD threadId, HWND hwnd) {
    // A null hwnd returns at once, so messages posted to the thread itself without a window are
    // never dropped here.
    if (!hwnd) return;
    auto target = Find(threadId);
    if (!target) return;
    std::lock_guard<std::mutex> lock(target->m);
    auto& q = target->posted;
    q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), q.end());
}

void SetDispatchHook(DispatchHook hook) { g_dispatch.store(hook); }

void SetThreadEventSource(const EventSource* source) { Self().source.store(source); }

// Lets the toolkit handle what is pending before the queue is looked at.
void PumpEventSource() {
    if (auto src = Self().source.load()) src->pump();
}

bool HasMessageQueue() {
    ThreadState& s = Self();
    std::lock_guard<std::mutex> lock(s.m);
    return s.hasQueue;
}

void EnsureMessageQueue() {
    ThreadState& s = Self();
    std::lock_guard<std::mutex> lock(s.m);
    s.hasQueue = true;
}

}  // namespace platform

using platform::Self;

DWORD GetCurrentThreadId() { return Self().id; }

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    return platform::PostToThread(threadId, nullptr, msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    platform::PumpEventSource();
    auto& s = Self();
    std::unique_lock<std::mutex> lock(s.m);
    // Looking for messages gives the thread its queue; from then on PostToThread and SendToThread
    // accept it.
    s.hasQueue = true;
    // TakePosted lets WM_QUIT pass any filter, so a loop that filters on one window still ends on
    // quit.
    platform::WaitPoint(s, lock, [&] { return platform::HasMatching(s, hwnd, filterMin, filterMax); }, 0xFFFFFFFFu, true);
    MSG m;
    platform::TakePosted(s, &m, hwnd, filterMin, filterMax, true);
    if (msg) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    platform::PumpEventSource();
    auto& s = Self();
    std::unique_lock<std::mutex> lock(s.m);
    s.hasQueue = true;
    // A zero timeout with an always-true pred serves pending sent calls and parks if suspended,
    // then returns at once.
    platform::WaitPoint(s, lock, [] { return true; }, 0, true);
    return platform::TakePosted(s, msg, hwnd, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

bool MsgWaitForMessage(DWORD timeoutMs) {
    auto& s = Self();
    std::unique_lock<std::mutex> lock(s.m);
    s.hasQueue = true;
    // Any posted message ends this wait; no filter applies.
    return platform::WaitPoint(s, lock, [&] { return !s.posted.empty(); }, timeoutMs, true);
}

BOOL WaitMessage() { return MsgWaitForMessage(0xFFFFFFFFu) ? TRUE : FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (auto hook = platform::g_dispatch.load()) return hook(*msg);
    return 0;
}

// Always FALSE: no character messages are made from key messages here.
BOOL TranslateMessage(const MSG*) { return FALSE; }

void PostQuitMessage(int exitCode) {
    auto& s = Self();
    {
        std::lock_guard<std::mutex> lock(s.m);
        s.hasQueue = true;
        MSG m;
        m.message = WM_QUIT;
        m.wParam = static_cast<WPARAM>(exitCode);
        s.posted.push_back(m);
    }
    s.cv.notify_all();
}

DWORD SuspendThread(const platform::ThreadHandle& thread) {
    auto& s = thread.State();
    if (!s) return static_cast<DWORD>(-1);
    std::unique_lock<std::mutex> lock(s->m);
    // Returns the count before the increment: the first call gives 0 and a second call gives 1.
    DWORD previous = static_cast<DWORD>(s->suspendCount++);
    if (s->id == GetCurrentThreadId()) return previous;  // parks at its next wait point
    s->cv.notify_all();
    // A thread already inside a wait point, including one waiting in its event source, counts as
    // parked at once. A thread that has finished also ends this wait.
    s->cvOthers.wait(lock, [&] { return s->waiting || s->finished; });
    return previous;
}

DWORD ResumeThread(const platform::ThreadHandle& thread) {
    auto& s = thread.State();
    if (!s) return static_cast<DWORD>(-1);
    DWORD previous;
    {
        std::lock_guard<std::mutex> lock(s->m);
        previous = static_cast<DWORD>(s->suspendCount);
        // The count never goes below 0. A thread suspended twice stays parked after one resume,
        // which returns 2 and leaves 1.
        if (s->suspendCount > 0) --s->suspendCount;
    }
    // Wakes a parked thread so that its WaitPoint sees the new count.
    s->cv.notify_all();
    return previous;
}
