// An X display of a test's own (Xvfb), with a window manager on it (openbox,
// xfwm4, fluxbox or metacity) or without one, for tests of the real window system on a display, known to
// answer before a test uses it; and an environment variable put back as it
// was when the test ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/slow_build.h"

namespace testing_support {

// A program started with the variables given, its output dropped. Everything
// the child needs is made before the fork: a test program's other threads
// may hold the allocator's lock at that moment.
inline pid_t StartProgram(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env) {
    std::vector<std::string> variables;
    for (const auto& [name, value] : env) variables.push_back(name + "=" + value);
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : env)
            replaced = replaced || (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
                                    entry[name.size()] == '=');
        if (!replaced) variables.emplace_back(entry);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

inline void EndProgram(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The display's name (":N") once the display answers, or empty. Xvfb writes
// its number to -displayfd and the newline after it in a second write: the
// pipe is read up to that newline and kept open until then (closed earlier,
// Xvfb dies of SIGPIPE on the newline). The number comes once Xvfb listens;
// a client is let in only once the display answers one (xdpyinfo). The
// server does not reset when that probe leaves (-noreset): a client that came
// while it reset would be turned away.
inline std::string StartXvfb(const std::string& screen, pid_t& server) {
    using Clock = std::chrono::steady_clock;
    server = -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        // The writing end is the one end Xvfb keeps.
        fcntl(fds[1], F_SETFD, 0);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    server = pid;
    close(fds[1]);
    if (server < 0) {
        close(fds[0]);
        return {};
    }
    const auto deadline = Clock::now() + Scaled(std::chrono::seconds(30));
    std::string text;
    while (text.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[16];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;  // Xvfb ended or closed the pipe
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos || newline == 0) return {};
    const std::string name = ":" + text.substr(0, newline);
    while (Clock::now() < deadline) {
        if (waitpid(server, nullptr, WNOHANG) == server) {
            server = -1;
            return {};
        }
        const pid_t probe = StartProgram({"xdpyinfo", "-display", name}, {});
        int status = -1;
        while (probe > 0 && waitpid(probe, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                kill(probe, SIGKILL);
                waitpid(probe, &status, 0);
                break;
            }
            usleep(10 * 1000);
        }
        if (probe > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return name;
        usleep(50 * 1000);
    }
    return {};
}

// A display of the test's own for the test's time, or until End().
class OwnDisplay {
public:
    explicit OwnDisplay(bool openbox, const std::string& screen = "1280x1024x24")
        : OwnDisplay(std::string(openbox ? "openbox" : ""), screen) {}
    // With the window manager named (none when empty), set up by
    // tools/own_wm.sh as for the real-input paths: settings of the test's
    // own, nothing of the user's read or written, nothing started beside it.
    // Each but openbox is ended by taking its display away.
    explicit OwnDisplay(const std::string& wm, const std::string& screen) {
        name_ = StartXvfb(screen, xvfb_);
        if (name_.empty() || wm.empty()) return;
        static int made = 0;
        config_ = std::filesystem::temp_directory_path() /
                  ("tessaly_" + wm + "_" + std::to_string(getpid()) + "_" + std::to_string(++made));
        std::filesystem::create_directories(config_);
        // Ended with its display: a D-Bus session ends once its program did,
        // and fluxbox may stay on after SIGTERM.
        endsWithDisplay_ = wm != "openbox";
        wm_ = StartProgram({"bash", WmScript(), "start", wm, config_.string()}, {{"DISPLAY", name_}});
        const auto deadline = std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(30));
        while (!WindowManagerUp() && std::chrono::steady_clock::now() < deadline) usleep(100 * 1000);
    }
    ~OwnDisplay() {
        End();
        if (!config_.empty()) std::filesystem::remove_all(config_);
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // Empty when Xvfb did not start or its display did not answer.
    const std::string& Name() const { return name_; }
    // The window manager has announced itself on the root window.
    bool WindowManagerUp() const {
        const std::string command = "xprop -display " + name_ + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
        FILE* out = popen(command.c_str(), "r");
        if (!out) return false;
        char line[256] = {};
        const bool up = std::fgets(line, sizeof line, out) && std::strstr(line, "window id");
        pclose(out);
        return up;
    }
    // Takes the display away: the window manager, then the server (or the
    // server first, for a window manager that ends with it); then every
    // helper the window manager started that is still running.
    void End() {
        const bool hadManager = wm_ > 0;
        if (endsWithDisplay_ && wm_ > 0) {
            EndProgram(xvfb_);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (waitpid(wm_, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
                usleep(50 * 1000);
            if (waitpid(wm_, nullptr, WNOHANG) == 0) {
                kill(wm_, SIGKILL);
                waitpid(wm_, nullptr, 0);
            }
            wm_ = -1;
        }
        EndProgram(wm_);
        if (hadManager) {
            pid_t sweep = StartProgram({"bash", WmScript(), "end", config_.string()}, {});
            if (sweep > 0) waitpid(sweep, nullptr, 0);
        }
        EndProgram(xvfb_);
    }

private:
    static std::string WmScript() {
        const char* tools = std::getenv("TESSALY_TOOLS");
        return std::string(tools ? tools : "tools") + "/own_wm.sh";
    }

    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    bool endsWithDisplay_ = false;
    std::string name_;
    std::filesystem::path config_;
};

// The variable as it was, put back at the end.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) value_ = v;
    }
    ~SavedVariable() {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

}  // namespace testing_support
