// An X display of a test's own (Xvfb), with openbox on it or without a
// window manager, for tests of the real window system on a display; and an
// environment variable put back as it was when the test ends.
#pragma once

#include <fcntl.h>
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
#include <utility>
#include <vector>

namespace testing_support {

// A program started with the variables given, its output dropped.
inline pid_t StartProgram(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

inline void EndProgram(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

class OwnDisplay {
public:
    explicit OwnDisplay(bool openbox) {
        int fds[2];
        if (pipe(fds) != 0) return;
        xvfb_ = StartProgram(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
        close(fds[1]);
        char buf[16] = {};
        const ssize_t n = xvfb_ > 0 ? read(fds[0], buf, sizeof buf - 1) : 0;
        close(fds[0]);
        if (n <= 0) return;
        name_ = ":" + std::string(buf, buf + std::strcspn(buf, "\n"));
        if (!openbox) return;
        // The system's configuration, not the user's.
        config_ = std::filesystem::temp_directory_path() / ("tessaly_openbox_" + std::to_string(getpid()));
        std::filesystem::create_directories(config_);
        wm_ = StartProgram({"openbox", "--sm-disable"}, {{"DISPLAY", name_}, {"XDG_CONFIG_HOME", config_.string()}});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!WindowManagerUp() && std::chrono::steady_clock::now() < deadline) usleep(100 * 1000);
    }
    ~OwnDisplay() {
        EndProgram(wm_);
        EndProgram(xvfb_);
        if (!config_.empty()) std::filesystem::remove_all(config_);
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // Empty when Xvfb did not start.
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

private:
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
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
