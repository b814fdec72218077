#include "platform/win/termination_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/win/window_core.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr unsigned char kStopByte = 0;

std::mutex g_mutex;  // start and stop
// The handler writes the signal's number into the pipe; the watch thread
// reads it and posts the close. The pipe lives as long as the program, so
// a handler still running on another thread never writes to a closed file.
int g_pipe[2] = {-1, -1};
std::atomic<HWND> g_target{nullptr};
std::atomic<bool> g_requested{false};
// Never destroyed: a program that leaves through exit() while the watch
// runs must not meet a joinable thread's destructor.
std::thread* g_watch = nullptr;
struct sigaction g_previous[2];

void OnSignal(int sig) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &b, 1);
    errno = saved;
}

bool OpenPipe() {
    if (g_pipe[0] >= 0) return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    g_pipe[0] = fds[0];
    g_pipe[1] = fds[1];
    return true;
}

// Drops what an earlier watch left unread.
void DrainPipe() {
    unsigned char buffer[64];
    while (read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

void Watch() {
    for (;;) {
        pollfd p{g_pipe[0], POLLIN, 0};
        if (poll(&p, 1, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        unsigned char b;
        const ssize_t n = read(g_pipe[0], &b, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0 || b == kStopByte) return;
        HWND target = g_target.load();
        if (IsWindow(target)) {
            g_requested = true;
            PostMessage(target, WM_CLOSE, 0, 0);
        }
    }
}

}  // namespace

namespace platform {

void StartTerminationWatch(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_target = hwnd;
    if (g_watch || !OpenPipe()) return;
    DrainPipe();
    g_watch = new std::thread(&Watch);
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

void StopTerminationWatch() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_watch) {
        for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
        const unsigned char stop = kStopByte;
        while (write(g_pipe[1], &stop, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
        }
        g_watch->join();
        delete g_watch;
        g_watch = nullptr;
    }
    g_target = nullptr;
    g_requested = false;
}

bool TerminationRequested() { return g_requested.load(); }

bool IsTerminationClose(const MSG& msg) {
    return msg.message == WM_CLOSE && g_requested.load() && msg.hwnd && msg.hwnd == g_target.load();
}

void RepostTerminationClose(const MSG& msg) { PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam); }

}  // namespace platform
