/*
 * Add starts one polling thread on first use. That thread checks each watched pid with a
 * non-blocking waitpid, removes the ended ones and calls the handler for each with the mutex
 * released. Stop sets stop_, joins the thread and forgets the remaining pids; a later Add clears
 * stop_ and starts a new thread.
 */
#include "platform/sys/child_watch.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace platform {

void ChildWatch::Add(int pid) {
    if (pid <= 0) return;
    std::lock_guard<std::mutex> lock(m_);
    pids_.push_back(pid);
    stop_ = false;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
}

void ChildWatch::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(m_);
    pids_.clear();
}

int ChildWatch::Watched() {
    std::lock_guard<std::mutex> lock(m_);
    return static_cast<int>(pids_.size());
}

void ChildWatch::Run() {
    std::unique_lock<std::mutex> lock(m_);
    while (!stop_) {
        std::vector<std::pair<int, int>> ended;
        for (auto it = pids_.begin(); it != pids_.end();) {
            int status = 0;
            const pid_t r = waitpid(*it, &status, WNOHANG);
            // A pid that is no child of ours any more (reaped elsewhere) ends too.
            if (r == *it || r < 0) {
                ended.emplace_back(*it, r == *it ? status : 0);
                it = pids_.erase(it);
            } else {
                ++it;
            }
        }
        if (!ended.empty()) {
            lock.unlock();
            // The handler runs unlocked, so it may call Add or Watched; the loop then polls again
            // at once.
            for (const auto& [pid, status] : ended)
                if (handler_) handler_(pid, status);
            lock.lock();
            continue;
        }
        // Polls every 20 ms while anything is watched and once a second otherwise; Add and Stop
        // wake it early.
        wake_.wait_for(lock, std::chrono::milliseconds(pids_.empty() ? 1000 : 20));
    }
}

}  // namespace platform
