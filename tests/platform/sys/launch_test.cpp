/*
 * Tests starting child programs and watching them end. StartProgram gets a path, arguments, a
 * working folder and a show command, and returns the child's pid or -1 when the start fails.
 * ChildWatch is given pids through Add, reports each end through its callback with a wait status,
 * and reaps the child. Ends gathers those reports under a mutex so the test can wait for them.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/child_watch.h"
#include "platform/sys/launch.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the ends the watch reports.
struct Ends {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<int, int>> seen;
    void Add(int pid, int status) {
        std::lock_guard<std::mutex> lock(m);
        seen.emplace_back(pid, status);
        cv.notify_all();
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(m);
        return seen.size();
    }
    // Returns false if fewer than n ends have arrived after ten seconds; the predicate also covers
    // ends reported before the wait began.
    bool WaitFor(std::size_t n) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return seen.size() >= n; });
    }
};

}  // namespace

TEST(Launch, RunnableFilesAreRegularAndExecutable) {
    TempDir dir;
    fs::create_directory("folder");
    std::ofstream("plain") << "x";
    std::ofstream("tool") << "x";
    chmod("tool", 0755);
    chmod("folder", 0755);
    const struct {
        const char* path;
        bool runnable;
    } cases[] = {{"tool", true}, {"plain", false}, {"folder", false}, {"missing", false}, {"", false}};
    // Only a regular file with execute bits counts; a folder with the same mode, a missing name
    // and an empty path do not.
    for (const auto& c : cases) EXPECT_EQ(platform::IsRunnableFile(c.path), c.runnable) << c.path;
}

TEST(Launch, ProgramFolderIsTheFolderOfTheRunningExecutable) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(platform::ProgramFolder(), self.parent_path().string());
}

TEST(Launch, ArgumentsGoUnchangedWithTheFolderAndShowCommand) {
    TempDir dir;
    fs::create_directory("work");
    const std::string work = (fs::current_path() / "work").string();
    Ends ends;
    platform::ChildWatch watch([&](int pid, int status) { ends.Add(pid, status); });
    // Every argument arrives whole: nothing is split or expanded by a shell.
    const std::string tricky = "a b;$(echo no)*'\"";
    // With sh -c, "x" becomes $0 and tricky becomes $1. The script prints $1, the show command as
    // seen in the environment, and the working folder, then exits with 3.
    const int pid = platform::StartProgram(
        "/bin/sh", {"-c", "printf '%s|%s|%s' \"$1\" \"$TESSALY_SHOW_COMMAND\" \"$(pwd)\" > out.txt; exit 3", "x", tricky},
        work, 5);
    ASSERT_GT(pid, 0);
    watch.Add(pid);
    ASSERT_TRUE(ends.WaitFor(1));
    EXPECT_EQ(ends.seen[0].first, pid);
    ASSERT_TRUE(WIFEXITED(ends.seen[0].second));
    EXPECT_EQ(WEXITSTATUS(ends.seen[0].second), 3);
    EXPECT_EQ(ReadAll("work/out.txt"), tricky + "|5|" + work);
    // Once reported, the pid is no longer counted as watched.
    EXPECT_EQ(watch.Watched(), 0);
}

TEST(Launch, AProgramThatCannotStartGivesMinusOne) {
    TempDir dir;
    std::ofstream("garbage") << "not a program";
    chmod("garbage", 0755);
    // Each failure is returned from StartProgram as -1, not reported later as a child exit: a file
    // that is not a program, a missing file, and a working folder that does not exist.
    EXPECT_EQ(platform::StartProgram("./garbage", {}, "", 5), -1);
    EXPECT_EQ(platform::StartProgram("./missing", {}, "", 5), -1);
    EXPECT_EQ(platform::StartProgram("/bin/true", {}, "/no/such/folder", 5), -1);
}

TEST(ChildWatch, AKilledChildIsReportedAndReaped) {
    Ends ends;
    platform::ChildWatch watch([&](int pid, int status) { ends.Add(pid, status); });
    const int pid = platform::StartProgram("/bin/sleep", {"30"}, "", 5);
    ASSERT_GT(pid, 0);
    watch.Add(pid);
    // Gives the watch 50 ms in which a wrong early report could show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ends.Count(), 0u);
    kill(pid, SIGKILL);
    ASSERT_TRUE(ends.WaitFor(1));
    EXPECT_EQ(ends.seen[0].first, pid);
    EXPECT_TRUE(WIFSIGNALED(ends.seen[0].second));
    EXPECT_EQ(WTERMSIG(ends.seen[0].second), SIGKILL);
    // Reaped: no zombie is left.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
}

TEST(ChildWatch, StoppingLeavesARunningChildAlone) {
    const int pid = platform::StartProgram("/bin/sleep", {"30"}, "", 5);
    ASSERT_GT(pid, 0);
    {
        platform::ChildWatch watch([](int, int) { ADD_FAILURE() << "no end was due"; });
        watch.Add(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Destroying the watch neither ends nor reaps the child. The test then reaps it itself, and
    // waitpid returning the pid shows the watch had not.
    EXPECT_EQ(kill(pid, 0), 0);
    kill(pid, SIGKILL);
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid);
}
