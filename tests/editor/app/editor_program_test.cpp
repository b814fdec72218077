#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The editor program beside the tests in the build tree.
fs::path EditorProgram() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path().parent_path().parent_path() / "apps" / "editor" / "Tessaly";
}

// The real program in a folder without a project: it names the missing
// folders and ends with a failure code (headless on request).
TEST(EditorProgram, WithoutAProjectItSaysWhatIsMissingAndFails) {
    const fs::path program = EditorProgram();
    if (!fs::exists(program)) GTEST_SKIP() << "the editor program is not built: " << program;
    testing_support::TempDir dir;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program.string() + "' --headless 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(output.find("no \"data\" and no \"default\" folder in " + fs::current_path().string()), std::string::npos)
        << output;
    EXPECT_NE(output.find("「data」フォルダが見つかりません！"), std::string::npos) << output;
    // Nothing of a project was made.
    EXPECT_FALSE(fs::exists("data"));
    EXPECT_FALSE(fs::exists("e_data"));
}

// Without any display the program says so and ends with a failure code,
// before it touches the project; it is given 20 s to end.
TEST(EditorProgram, WithoutADisplayItSaysSoAndEnds) {
    const fs::path program = EditorProgram();
    if (!fs::exists(program)) GTEST_SKIP() << "the editor program is not built: " << program;
    testing_support::TempDir dir;
    fs::create_directories("data");
    const std::string errFile = dir.Path() + ".stderr";
    std::string path = "PATH=/usr/bin:/bin", home = "HOME=" + dir.Path();
    std::vector<char*> envp = {path.data(), home.data()};
    // A sanitizer build's program checks itself as the tests do.
    std::vector<std::string> kept;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) kept.push_back(std::string(name) + "=" + value);
    for (auto& k : kept) envp.push_back(k.data());
    envp.push_back(nullptr);
    std::string file = program.string();
    char* argv[] = {file.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::ifstream in(errFile);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    ASSERT_TRUE(ended) << "still running after 20 s";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(err.find("Tessaly: no display to show the editor on"), std::string::npos) << err;
    // Nothing of the project was touched.
    EXPECT_FALSE(fs::exists("e_data"));
    EXPECT_FALSE(fs::exists("Report_Editor.txt"));
}

}  // namespace
