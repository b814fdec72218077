// The demo builder program as the build runs it, given the absolute build
// folder: in a folder named in Japanese it writes the same files as anywhere
// else, and both programs start on the demo written there; a folder that code
// page 932 cannot name is refused and nothing is made.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/slow_build.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Ended {
    bool ended = false;  // on its own, before the test stopped it
    int code = -1;
    std::string err;
};

// Runs a program in the current folder with PATH, HOME, a sanitizer build's
// options and `extraEnv`; ended with `stopSignal` once `stopWhen` holds or
// after 60 s of a plain build.
Ended RunProgram(const std::string& program, std::vector<std::string> args, const std::string& errFile,
               const std::vector<std::string>& extraEnv = {}, const std::function<bool()>& stopWhen = {},
               int stopSignal = SIGTERM) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + fs::current_path().string(),
                                    "SDL_AUDIODRIVER=dummy"};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::string file = program;
    std::vector<char*> argv = {file.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    Ended out;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0) return out;
    const auto until = std::chrono::steady_clock::now() + testing_support::Scaled(std::chrono::seconds(60));
    int status = 0;
    while (!(out.ended = waitpid(pid, &status, WNOHANG) == pid) && !(stopWhen && stopWhen()) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!out.ended) {
        kill(pid, stopSignal);
        waitpid(pid, &status, 0);
    }
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.err = testing_support::ReadText(errFile);
    fs::remove(errFile);
    return out;
}

// Every file under folder, by its path from there, with its bytes.
std::vector<std::pair<std::string, std::string>> Tree(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files.emplace_back(e.path().lexically_relative(folder).string(), testing_support::ReadText(e.path()));
    std::sort(files.begin(), files.end());
    return files;
}

std::size_t LineCount(const std::string& path) {
    const std::string text = testing_support::ReadText(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// ゲーム制作/キット/build-run (UTF-8), where a Japanese user builds the kit.
constexpr const char* kJapaneseBuildFolder =
    "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE5\x88\xB6\xE4\xBD\x9C/\xE3\x82\xAD\xE3\x83\x83\xE3\x83\x88/build-run";

TEST(DemoBuilderProgram, WritesIntoAnAbsoluteFolderNamedInJapaneseAsAnywhereElse) {
    testing_support::TempDir dir;
    const std::string root = dir.Path();
    // The same builder into a plain folder: what every folder must hold.
    const Ended plain = RunProgram(TESSALY_DEMO_BUILDER_PROGRAM, {root + "/plain"}, root + "/err.txt");
    ASSERT_TRUE(plain.ended);
    ASSERT_EQ(plain.code, 0) << plain.err;
    const auto expected = Tree(root + "/plain");
    const struct {
        const char* name;
        std::string folder;  // absolute, made by the builder with its parents
    } cases[] = {
        {"ゲーム制作/キット/build-run", root + "/" + kJapaneseBuildFolder},
        // 表 and ソ end in the byte of '\' in code page 932.
        {"表計算ソフト", root + "/\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"},
        // A full-width tilde, which code page 932 holds (0x81 0x60).
        {"～波", root + "/\xEF\xBD\x9E\xE6\xB3\xA2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ended run = RunProgram(TESSALY_DEMO_BUILDER_PROGRAM, {c.folder}, root + "/err.txt");
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(testing_support::ReadText(c.folder + "/demo/System.ini"),
                  "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=1\nShowFps=0\nExit\n");
        for (const char* file : {"default/System.dat", "default/brek/Default.brek_921", "demo/data/System.dat",
                                 "demo/data/brek/world1-1.brek_921", "demo/data/brek/c03-1.brek_921",
                                 "demo/default/database/Sound.dat", "demo/bmp/plt/Palette.bmp", "demo/bgm/Title.ogg",
                                 "demo/e_data/EditConfig.dat"})
            EXPECT_TRUE(fs::is_regular_file(c.folder + "/" + file)) << file;
        // Byte for byte what the plain folder got, and nothing beside it.
        const auto written = Tree(c.folder);
        std::vector<std::string> names, expectedNames;
        for (const auto& f : written) names.push_back(f.first);
        for (const auto& f : expected) expectedNames.push_back(f.first);
        ASSERT_EQ(names, expectedNames);
        for (std::size_t i = 0; i < written.size(); ++i)
            EXPECT_TRUE(written[i].second == expected[i].second) << names[i];
    }
}

TEST(DemoBuilderProgram, AFolderCodePage932CannotNameIsRefusedAndNothingIsMade) {
    testing_support::TempDir dir;
    const std::string root = dir.Path();
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {
        {"Hangul", root + "/\xEA\xB2\x8C\xEC\x9E\x84/build"},                  // 게임/build
        {"an emoji", root + "/\xF0\x9F\x8E\xAE"},                              // U+1F3AE
        {"a wave dash", root + "/\xE3\x80\x9C\xE6\xB3\xA2"},                   // 〜波: code page 932 has ～
        {"bytes that are no UTF-8", root + "/\x83\x51\x81\x5B\x83\x80"},       // ゲーム in code page 932
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ended run = RunProgram(TESSALY_DEMO_BUILDER_PROGRAM, {c.folder}, root + ".err");
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err,
                  "demo_builder: " + c.folder + " is named with characters that code page 932 cannot hold\n");
        EXPECT_TRUE(fs::is_empty(root));
    }
}

// The builder's demo in the Japanese-named build folder: the player
// test-plays its first stage headless, the editor (on Qt, off screen) opens
// it, each logging in the demo's folder without an error.
TEST(DemoBuilderProgram, BothProgramsStartOnTheDemoWrittenIntoAFolderNamedInJapanese) {
    testing_support::TempDir dir;
    const std::string root = dir.Path();
    const std::string build = root + "/" + kJapaneseBuildFolder;
    const Ended built = RunProgram(TESSALY_DEMO_BUILDER_PROGRAM, {build}, root + ".err");
    ASSERT_TRUE(built.ended);
    ASSERT_EQ(built.code, 0) << built.err;
    fs::create_directory(root + "/runtime");
    fs::permissions(root + "/runtime", fs::perms::owner_all);
    const std::string runtime = "XDG_RUNTIME_DIR=" + root + "/runtime";
    const std::string project = build + "/demo";
    fs::current_path(project);

    const std::string frameLog = root + "/frames.txt";
    const Ended game = RunProgram(TESSALY_GAME_PROGRAM, {"--headless", "data\\brek\\world1-1.brek_921"}, root + ".err",
                                {runtime, "TESSALY_SHOW_COMMAND=5", "TESSALY_FRAME_LOG=" + frameLog},
                                [&] { return LineCount(frameLog) >= 60; });
    EXPECT_FALSE(game.ended) << game.err;
    EXPECT_GE(LineCount(frameLog), 60u) << game.err;
    EXPECT_EQ(game.err.find("Tessaly_Game:"), std::string::npos) << game.err;
    const std::string gameReport = testing_support::ReadText(project + "/Report_Game.txt");
    EXPECT_EQ(gameReport.rfind("App : ver 921\n", 0), 0u) << gameReport;
    EXPECT_NE(gameReport.find("stage file: data\\brek\\world1-1.brek_921\n"), std::string::npos) << gameReport;
    EXPECT_EQ(gameReport.find("の読み込みに失敗しました"), std::string::npos) << gameReport;
    EXPECT_EQ(gameReport.find("読み込み失敗"), std::string::npos) << gameReport;

    const std::string editorReport = project + "/Report_Editor.txt";
    // Nothing is edited: the editor is ended as the other program tests end it.
    const Ended editor = RunProgram(
        TESSALY_EDITOR_PROGRAM, {}, root + ".err", {runtime, "QT_QPA_PLATFORM=offscreen"},
        [&] { return testing_support::ReadText(editorReport).find("Sheet Rate = ") != std::string::npos; }, SIGKILL);
    EXPECT_FALSE(editor.ended) << editor.err;
    EXPECT_EQ(editor.err.find("Tessaly:"), std::string::npos) << editor.err;
    EXPECT_EQ(editor.err.find("[エラー]"), std::string::npos) << editor.err;
    const std::string report = testing_support::ReadText(editorReport);
    EXPECT_EQ(report.rfind("App : ver ", 0), 0u) << report;
    EXPECT_NE(report.find("Sheet Rate = "), std::string::npos) << report;
    fs::current_path(root);
}

}  // namespace
