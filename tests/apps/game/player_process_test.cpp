// The game player program itself, started as a user starts it: without a
// display, in a folder without a project, and headless on request.
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/slow_build.h"
#include "support/japanese_project.h"
#include "support/temp_dir.h"
#include "support/x_display.h"
#include "tools/game_screenshot/minimal_project.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    bool exited = false;  // on its own, before the test stopped it
    int code = -1;
    long long exitMs = -1;  // from SIGTERM to the end of the process
    std::string stderrText;
};

// Runs the player in the current folder with the given arguments and an
// environment without any display (plus `extraEnv`); stopped with SIGTERM
// once `stopWhen` holds, or after 20 s (of a plain build).
Outcome RunPlayerUntil(const std::vector<std::string>& args, const std::function<bool()>& stopWhen,
                       const std::string& errFile, const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "SDL_AUDIODRIVER=dummy", "HOME=" + fs::current_path().string()};
    // A sanitizer build's player checks itself as the tests do.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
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
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            out.exited = true;
            break;
        }
        if (stopWhen() || std::chrono::steady_clock::now() - start > testing_support::Scaled(std::chrono::seconds(20))) {
            const auto signalled = std::chrono::steady_clock::now();
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            out.exitMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                               signalled)
                             .count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.stderrText = testing_support::ReadText(errFile);
    return out;
}

// Stopped after `stopAfterMs` of a plain build (0: never, the test waits up
// to 20 s).
Outcome RunPlayer(const std::vector<std::string>& args, int stopAfterMs, const std::string& errFile) {
    const auto start = std::chrono::steady_clock::now();
    return RunPlayerUntil(
        args,
        [&] {
            return stopAfterMs > 0 &&
                   std::chrono::steady_clock::now() - start > testing_support::Scaled(std::chrono::milliseconds(stopAfterMs));
        },
        errFile);
}

std::size_t LineCount(const std::string& path) {
    const std::string text = testing_support::ReadText(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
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

namespace {

// A story save from an earlier session; the test play never touches it.
const std::vector<unsigned char> kEarlierSave = {0x99, 0x03, 0x00, 0x00, 'S', 'a', 'v', 'e', 0x01, 0x02, 0xFE, 0xFF};

}  // namespace

TEST_F(PlayerProcessTest, SigtermInStagePlayEndsPromptlyAndLeavesWholeFiles) {
    fs::copy(TESSALY_DEMO_DIR, ".", fs::copy_options::recursive);
    fs::create_directories("user_data/story");
    testing_support::WriteBytes("user_data/story/Story1.dat", kEarlierSave);
    // Test play of the first stage with the player running right; the
    // signal comes once two seconds of play are in the frame log.
    const std::string frameLog = dir_.Path() + ".frames";
    const Outcome run = RunPlayerUntil({"--headless", "data\\brek\\world1-1.brek_921"},
                                       [&] { return LineCount(frameLog) >= 120; }, ErrFile(),
                                       {"TESSALY_SHOW_COMMAND=5", "TESSALY_INPUT_SCRIPT=R*100000",
                                        "TESSALY_FRAME_LOG=" + frameLog});
    const std::size_t frames = LineCount(frameLog);
    fs::remove(frameLog);
    ASSERT_GE(frames, 120u) << run.stderrText;
    EXPECT_FALSE(run.exited) << run.stderrText;
    EXPECT_EQ(run.code, 0) << run.stderrText;
    // No thread had to be waited for at length, nor was left running.
    EXPECT_LT(run.exitMs, testing_support::Scaled(std::chrono::milliseconds(4000)).count()) << run.stderrText;
    const std::string report = testing_support::ReadText("Report_Game.txt");
    EXPECT_EQ(report.find("still running"), std::string::npos) << report;
    EXPECT_EQ(run.stderrText.find("ERROR: AddressSanitizer"), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("runtime error"), std::string::npos) << run.stderrText;
    // The placement was written whole (version 921, five fields: the
    // headless window at (637, 285), 640 by 480, not maximised); the earlier
    // save is as it was and nothing half-written is left beside them.
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"),
              (std::vector<unsigned char>{0x99, 0x03, 0, 0, 5, 0, 0, 0, 0x7D, 0x02, 0, 0, 0x1D, 0x01, 0, 0,
                                          0x80, 0x02, 0, 0, 0xE0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(testing_support::ReadBytes("user_data/story/Story1.dat"), kEarlierSave);
    EXPECT_EQ(Entries("user_data"), (std::vector<std::string>{"Window.dat", "challenge", "free", "story",
                                                              "story/Story1.dat", "yolm", "ゲーム.lock"}));
}

TEST_F(PlayerProcessTest, ADisplayThatGoesAwayEndsItAtOnceAndLeavesWholeFiles) {
    fs::copy(TESSALY_DEMO_DIR, ".", fs::copy_options::recursive);
    fs::create_directories("user_data/story");
    testing_support::WriteBytes("user_data/story/Story1.dat", kEarlierSave);
    // The test can take it away.
    testing_support::OwnDisplay display(false, "800x600x24");
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start or its display did not answer";
    // The display ends while the stage plays in its window: the game's
    // thread is running when the window system ends the program.
    const std::string frameLog = dir_.Path() + ".frames";
    const Outcome run = RunPlayerUntil({"data\\brek\\world1-1.brek_921"},
                                       [&] {
                                           if (LineCount(frameLog) >= 60) display.End();
                                           return false;
                                       },
                                       ErrFile(),
                                       {"DISPLAY=" + display.Name(), "TESSALY_SHOW_COMMAND=5",
                                        "TESSALY_INPUT_SCRIPT=R*100000", "TESSALY_FRAME_LOG=" + frameLog});
    const std::size_t frames = LineCount(frameLog);
    fs::remove(frameLog);
    ASSERT_GE(frames, 60u) << run.stderrText;
    EXPECT_TRUE(run.exited) << run.stderrText;
    EXPECT_EQ(run.code, 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find("the display's connection was lost"), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("Sanitizer"), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("runtime error"), std::string::npos) << run.stderrText;
    EXPECT_EQ(testing_support::ReadBytes("user_data/story/Story1.dat"), kEarlierSave);
    EXPECT_EQ(Entries("user_data"), (std::vector<std::string>{"challenge", "free", "story", "story/Story1.dat",
                                                              "yolm", "ゲーム.lock"}));
}

namespace {

// はじめて.brek_921, a stage named in Japanese: the file's name (UTF-8) and
// its path as the editor's test play passes it (native text, '\').
constexpr const char* kJapaneseStageFile = "data/brek/\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xA6.brek_921";
constexpr const char* kJapaneseStageArgument =
    "data\\brek\\\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xA6.brek_921";

bool LockHeld(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

}  // namespace

// A project in a folder named in Japanese (ゲーム制作/はじめてのゲーム), its
// character's picture and the stage named in Japanese too: the player starts,
// logs and locks there, loads the picture and test-plays the stage. Without
// the picture it says which one it missed.
TEST_F(PlayerProcessTest, AProjectNamedInJapaneseStartsLogsThereAndLoadsItsPictures) {
    const struct {
        bool pictureThere;
        const char* reportHas;  // the picture's line in the report, "" for none
    } cases[] = {
        {true, ""},
        {false, "専用bmp bmp\\キャラ一.bmp 読み込み失敗！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictureThere ? "with the picture" : "without the picture");
        const fs::path project = fs::path(dir_.Path()) / (c.pictureThere ? "a" : "b") /
                                 testing_support::kJapaneseProjectFolder;
        ASSERT_TRUE(testing_support::CopyDemoWithJapaneseNames(TESSALY_DEMO_DIR, project, c.pictureThere));
        fs::copy_file(project / "data/brek/world1-1.brek_921", project / kJapaneseStageFile);
        fs::current_path(project);
        const std::string frameLog = dir_.Path() + ".frames";
        bool lockHeld = false;
        const Outcome run = RunPlayerUntil({"--headless", kJapaneseStageArgument},
                                           [&] {
                                               if (LineCount(frameLog) < 60) return false;
                                               lockHeld = LockHeld("user_data/ゲーム.lock");
                                               return true;
                                           },
                                           ErrFile(),
                                           {"TESSALY_SHOW_COMMAND=5", "TESSALY_INPUT_SCRIPT=R*100000",
                                            "TESSALY_FRAME_LOG=" + frameLog});
        const std::size_t frames = LineCount(frameLog);
        fs::remove(frameLog);
        EXPECT_GE(frames, 60u) << run.stderrText;
        EXPECT_FALSE(run.exited) << run.stderrText;
        EXPECT_EQ(run.code, 0) << run.stderrText;
        EXPECT_TRUE(lockHeld);
        EXPECT_EQ(run.stderrText.find("Tessaly_Game:"), std::string::npos) << run.stderrText;
        const std::string report = testing_support::ReadText((project / "Report_Game.txt").string());
        EXPECT_EQ(report.rfind("App : ver 921\n", 0), 0u) << report;
        EXPECT_NE(report.find("stage file: data\\brek\\はじめて.brek_921\n"), std::string::npos) << report;
        EXPECT_EQ(report.find("の読み込みに失敗しました"), std::string::npos) << report;
        if (*c.reportHas)
            EXPECT_NE(report.find(c.reportHas), std::string::npos) << report;
        else
            EXPECT_EQ(report.find("読み込み失敗"), std::string::npos) << report;
        fs::current_path(dir_.Path());
    }
}

// Every failed start says why on standard error and ends with 1: a folder
// whose path code page 932 cannot hold (Hangul) is named and left untouched,
// as is a stage so named; a report log that cannot be made and a record that
// cannot be read are named.
TEST_F(PlayerProcessTest, AFailedStartSaysWhyOnStandardError) {
    const std::string root = dir_.Path();
    const std::string hangul = root + "/h/\xEA\xB2\x8C\xEC\x9E\x84";  // 게임
    struct Case {
        const char* name;
        std::string folder;
        std::function<void()> prepare;
        std::vector<std::string> args;
        std::string said;
        bool untouched;  // nothing new in the folder
    };
    const Case cases[] = {
        {"a folder named in Hangul", hangul, [] {}, {"--headless"},
         "Tessaly_Game: the folder " + hangul +
             " is named with characters that code page 932 (Shift_JIS) cannot hold; move the project to a folder "
             "named without them\n",
         true},
        {"a stage named in Hangul", root + "/s", [] {}, {"--headless", "data\\brek\\\xEA\xB2\x8C.brek_921"},
         "Tessaly_Game: the stage \"data\\brek\\\xEA\xB2\x8C.brek_921\" is named with characters that code page 932 "
         "(Shift_JIS) cannot hold\n",
         false},
        {"no report log", root + "/r", [] { fs::create_directory("Report_Game.txt"); }, {"--headless"},
         "Tessaly_Game: the report log \"" + root + "/r/Report_Game.txt\" could not be made\n", false},
        {"an unreadable world map", root + "/w", [] { testing_support::WriteBytes("data/WorldMap.dat", {'x'}); },
         {"--headless"}, "Tessaly_Game: \"data\\WorldMap.dat\" could not be read\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(c.folder);
        fs::copy(TESSALY_DEMO_DIR, c.folder, fs::copy_options::recursive);
        fs::current_path(c.folder);
        c.prepare();
        const std::vector<std::string> before = Entries(".");
        const Outcome run = RunPlayerUntil(c.args, [] { return false; }, ErrFile(), {"TESSALY_SHOW_COMMAND=5"});
        EXPECT_TRUE(run.exited) << run.stderrText;
        EXPECT_EQ(run.code, 1) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.said), std::string::npos) << run.stderrText;
        if (c.untouched) EXPECT_EQ(Entries("."), before);
        fs::current_path(root);
    }
}
