// The game player program itself, started as a user starts it: without a
// display, in a folder without a project, and headless on request.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tools/game_screenshot/minimal_project.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    bool exited = false;  // on its own, before the test stopped it
    int code = -1;
    std::string stderrText;
};

// Runs the player in the current folder with the given arguments and an
// environment without any display; stopped with SIGTERM after `stopAfterMs`
// (0: never, the test waits up to 20 s).
Outcome RunPlayer(const std::vector<std::string>& args, int stopAfterMs, const std::string& errFile) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "SDL_AUDIODRIVER=dummy", "HOME=" + fs::current_path().string()};
    // A sanitizer build's player checks itself as the tests do.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    std::vector<char*> argv;
    std::string program = TESSALY_GAME_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    Outcome out;
    if (pid < 0) return out;
    const auto start = std::chrono::steady_clock::now();
    const int limit = stopAfterMs > 0 ? stopAfterMs : 20000;
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            out.exited = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limit)) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.stderrText = testing_support::ReadText(errFile);
    return out;
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(e.path().lexically_relative(folder));
    std::sort(names.begin(), names.end());
    return names;
}

class PlayerProcessTest : public ::testing::Test {
protected:
    testing_support::TempDir dir_;
    // Standard error goes beside the folder the player runs in.
    std::string ErrFile() const { return dir_.Path() + ".stderr"; }
    void TearDown() override { fs::remove(ErrFile()); }
};

TEST_F(PlayerProcessTest, WithoutADisplayItSaysSoAndEndsWithAnError) {
    game_test::WriteGameProject();
    const std::vector<std::string> before = Entries(".");
    const Outcome run = RunPlayer({}, 0, ErrFile());
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.stderrText.find("no display"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("--headless"), std::string::npos) << run.stderrText;
    // It ended before touching the project.
    EXPECT_EQ(Entries("."), before);
}

TEST_F(PlayerProcessTest, AFolderWithoutAProjectIsRefusedAndLeftEmpty) {
    fs::create_directory("other");
    testing_support::WriteBytes("other/notes.txt", {'h', 'i'});
    const Outcome run = RunPlayer({"--headless"}, 0, ErrFile());
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.stderrText.find("[エラー] 「data」フォルダの作成に失敗…"), std::string::npos) << run.stderrText;
    EXPECT_EQ(Entries("."), (std::vector<std::string>{"other", "other/notes.txt"}));
}

TEST_F(PlayerProcessTest, HeadlessOnRequestPlaysTheDemoUntilTerminated) {
    fs::copy(TESSALY_DEMO_DIR, ".", fs::copy_options::recursive);
    const Outcome run = RunPlayer({"--headless"}, 3000, ErrFile());
    // Still running when the test ended it; SIGTERM closes it as its window does.
    EXPECT_FALSE(run.exited) << run.stderrText;
    EXPECT_EQ(run.code, 0) << run.stderrText;
    const std::string report = testing_support::ReadText("Report_Game.txt");
    EXPECT_NE(report.find("Loading.bmp"), std::string::npos) << report;
    EXPECT_TRUE(fs::exists("user_data/Window.dat"));
}

}  // namespace
