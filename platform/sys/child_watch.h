// Watches started programs and reaps them: when one ends (normally, by a
// signal or a crash) the handler runs on the watch's own thread with its
// process id and wait status.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class ChildWatch {
public:
    using Handler = std::function<void(int pid, int status)>;

    explicit ChildWatch(Handler handler) : handler_(std::move(handler)) {}
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;
    ~ChildWatch() { Stop(); }

    // Watches a child of this process until it ends.
    void Add(int pid);
    // Ends the watch; children still running are left alone (not reaped).
    void Stop();
    // The number of children still watched.
    int Watched();

private:
    void Run();

    Handler handler_;
    std::mutex m_;
    std::condition_variable wake_;
    std::vector<int> pids_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform
