#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/japanese_project.h"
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

struct Ended {
    bool ended = false;
    int status = 0;
    std::string err;
};

// Runs a program in the current folder with only PATH, HOME and `extraEnv`
// (and a sanitizer build's options), given `args`; killed when still running
// after 20 s or once `stopWhen` holds.
Ended RunWithin20s(const fs::path& program, const std::string& errFile, const std::vector<std::string>& extraEnv = {},
                   std::vector<std::string> args = {}, const std::function<bool()>& stopWhen = {}) {
    std::string path = "PATH=/usr/bin:/bin", home = "HOME=" + fs::current_path().string();
    std::vector<char*> envp = {path.data(), home.data()};
    // A sanitizer build's program checks itself as the tests do.
    std::vector<std::string> kept = extraEnv;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) kept.push_back(std::string(name) + "=" + value);
    for (auto& k : kept) envp.push_back(k.data());
    envp.push_back(nullptr);
    std::string file = program.string();
    std::vector<char*> argv = {file.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Ended out;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid <= 0) return out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(out.ended = waitpid(pid, &out.status, WNOHANG) == pid) && std::chrono::steady_clock::now() < until &&
           !(stopWhen && stopWhen()))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!out.ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &out.status, 0);
    }
    std::ifstream in(errFile);
    out.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return out;
}

// Without any display the program says so and ends with a failure code,
// before it touches the project; it is given 20 s to end.
TEST(EditorProgram, WithoutADisplayItSaysSoAndEnds) {
    const fs::path program = EditorProgram();
    if (!fs::exists(program)) GTEST_SKIP() << "the editor program is not built: " << program;
    testing_support::TempDir dir;
    fs::create_directories("data");
    const Ended run = RunWithin20s(program, dir.Path() + ".stderr");
    ASSERT_TRUE(run.ended) << "still running after 20 s";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_NE(run.err.find("Tessaly: no display to show the editor on"), std::string::npos) << run.err;
    // Nothing of the project was touched.
    EXPECT_FALSE(fs::exists("e_data"));
    EXPECT_FALSE(fs::exists("Report_Editor.txt"));
}

// A display that is named but cannot be opened: each program names it and
// ends with a failure code of its own, not Qt's abort, before it touches
// the project.
TEST(EditorProgram, BothProgramsNameADisplayThatCannotBeOpenedAndEnd) {
    // A display number nothing listens on.
    int number = 900;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string display = ":" + std::to_string(number);
    struct Case {
        fs::path program;
        std::string said;
    };
    const Case cases[] = {
        {EditorProgram(),
         "Tessaly: no display to show the editor on (the display \"" + display + "\" cannot be opened).\n"},
        {fs::path(TESSALY_GAME_FOLDER) / "Tessaly_Game",
         "Tessaly_Game: no display to show the game on (the display \"" + display + "\" cannot be opened).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.filename().string());
        ASSERT_TRUE(fs::exists(c.program)) << c.program;
        testing_support::TempDir dir;
        fs::create_directories("data");
        const Ended run = RunWithin20s(c.program, dir.Path() + ".stderr", {"DISPLAY=" + display});
        ASSERT_TRUE(run.ended) << "still running after 20 s";
        // A signal counts as the shell counts it (an abort is 134).
        const int code = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : 128 + WTERMSIG(run.status);
        EXPECT_EQ(code, 1) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("platform plugin"), std::string::npos) << run.err;
        // Nothing of the project was touched.
        std::vector<std::string> entries;
        for (const auto& e : fs::recursive_directory_iterator(".")) entries.push_back(e.path().lexically_relative("."));
        EXPECT_EQ(entries, std::vector<std::string>{"data"});
    }
}

// A project in a folder named in Japanese (ゲーム制作/はじめてのゲーム), its
// character's picture named in Japanese too: the editor starts, logs there
// and loads the picture. Without the picture, or without a way to make its
// report log there, it names what it missed. A folder whose path code page
// 932 cannot hold (Hangul) is named and left untouched.
TEST(EditorProgram, AProjectNamedInJapaneseStartsAndLogsThere) {
    const fs::path program = EditorProgram();
    if (!fs::exists(program)) GTEST_SKIP() << "the editor program is not built: " << program;
    testing_support::TempDir dir;
    const std::string hangul = dir.Path() + "/h/\xEA\xB2\x8C\xEC\x9E\x84";  // 게임
    struct Case {
        const char* name;
        fs::path folder;
        bool pictureThere;
        bool reportMade;  // false: a folder stands where the report log goes
        bool runs;
        std::vector<std::string> said;  // on standard error
    };
    const Case cases[] = {
        {"Japanese names", dir.Path() + "/a/" + testing_support::kJapaneseProjectFolder, true, true, true, {}},
        {"a missing picture", dir.Path() + "/b/" + testing_support::kJapaneseProjectFolder, false, true, false,
         {"[エラー] bmp\\キャラ一.bmp の読み込みに失敗！\n", "Tessaly: the project could not be loaded\n"}},
        {"no report log", dir.Path() + "/c/" + testing_support::kJapaneseProjectFolder, true, false, false,
         {"Tessaly: the report log " + dir.Path() + "/c/" + testing_support::kJapaneseProjectFolder +
          "/Report_Editor.txt could not be made\n"}},
        {"a folder named in Hangul", hangul, true, true, false,
         {"[エラー] フォルダのパスに使えない文字が含まれています。\n" + hangul,
          "Tessaly: the folder " + hangul +
              " is named with characters that code page 932 (Shift_JIS) cannot hold; move the project to a folder "
              "named without them\n"}},
    };
    fs::create_directory(dir.Path() + "/runtime");
    fs::permissions(dir.Path() + "/runtime", fs::perms::owner_all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder.string() == hangul) {
            fs::create_directories(c.folder);
            fs::copy(TESSALY_DEMO_DIR, c.folder, fs::copy_options::recursive);
        } else {
            ASSERT_TRUE(testing_support::CopyDemoWithJapaneseNames(TESSALY_DEMO_DIR, c.folder, c.pictureThere));
        }
        fs::current_path(c.folder);
        if (!c.reportMade) fs::create_directory("Report_Editor.txt");
        std::vector<std::string> before;
        for (const auto& e : fs::recursive_directory_iterator(".")) before.push_back(e.path().string());
        std::sort(before.begin(), before.end());
        const fs::path report = c.folder / "Report_Editor.txt";
        // Started once the report's last start-up line is there.
        const Ended run = RunWithin20s(
            program, dir.Path() + "/stderr.txt",
            {"SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.Path() + "/runtime"}, {"--headless"},
            [&] {
                return fs::is_regular_file(report) &&
                       testing_support::ReadText(report.string()).find("Sheet Rate = ") != std::string::npos;
            });
        EXPECT_EQ(run.ended, !c.runs) << run.err;
        if (!c.runs) {
            ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
            EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.err;
        }
        for (const std::string& said : c.said) EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        if (c.runs) {
            EXPECT_EQ(run.err.find("Tessaly:"), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("[エラー]"), std::string::npos) << run.err;
        }
        if (c.folder.string() == hangul || !c.reportMade) {
            std::vector<std::string> after;
            for (const auto& e : fs::recursive_directory_iterator(".")) after.push_back(e.path().string());
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(testing_support::ReadText(report.string()).rfind("App : ver ", 0), 0u);
        }
        fs::current_path(dir.Path());
    }
}

}  // namespace
