// Test play through the real application window: LaunchTestPlay against a
// small stand-in for the game player that sends notices, the window's
// activation and minimise messages, and one run of the game player itself.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include "editor/app/test_play.h"
#include "platform/sys/clock.h"
#include "platform/win/copy_data.h"
#include "stage_window_fixture.h"
#include "support/slow_build.h"

namespace stage_window_test {
namespace {

// Expected message-box texts. Each case compares the whole constant as a prefix of the last box
// shown, so kNoPath and kSaveFailed, which share their first line, are told apart only by their
// second.
constexpr const char* kNotFound = "ゲームプログラムが見つかりません！";
constexpr const char* kCannotStart = "ゲームプログラムが呼び出せません！";
constexpr const char* kNoPath = "ステージファイルのパスが無効です！\n1度はステージを保存しないと、テストプレイは実行できません！";
constexpr const char* kSaveFailed = "ステージファイルのパスが無効です！\n1度ステージを保存する必要があります！";
constexpr const char* kNoPlayer = "プレイヤーが配置されていません！";
// Stage path in the editor's backslash form. It is also the exact argument the notifier must
// receive, while the saved file is checked under the test root as data/brek/A.brek_921.
constexpr const char* kStagePath = "data\\brek\\A.brek_921";

// What the stand-in wrote when it started: "args", "arg" (joined by '|'),
// "cwd", "show".
std::map<std::string, std::string> StartRecord(const fs::path& file) {
    // Returns an empty map if the file is missing or empty, and the callers' at() then throws,
    // which fails the test instead of comparing.
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        // Lines without '=' are skipped. Only the first '=' splits a line, so a value may itself
        // contain '='.
        if (eq == std::string::npos) continue;
        // operator[] creates the key the first time it is seen. A repeated key is appended after
        // '|', so the lines arg=a and arg=b give "a|b".
        std::string& slot = out[line.substr(0, eq)];
        if (!slot.empty()) slot += "|";
        slot += line.substr(eq + 1);
    }
    return out;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file in binary mode, so line ends are kept as written. A missing report
    // gives an empty string, which only ever feeds a failure message or a find().
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds a real application window to the stage-window fixture: it is bound to AppWindow, listened
// on by TestPlayLink, and paired with a bin folder where the notifier program is placed.
class TestPlayTest : public StageWindowTest {
public:
    void SetUp() override {
        StageWindowTest::SetUp();
        // A manual clock starting at 100000 ms makes timeGetTime() depend only on what the tests
        // set or advance. The "running for 1 s" and "running for 4 s" cases rely on this.
        platform::SetManualClock(true, 100000);
        ASSERT_TRUE(cEditorAppWindow::RegisterWindowClass(GetModuleHandleA(nullptr)));
        // Style 0 creates the window hidden. AppWindow, AppWindowHandle and the TestPlayLink
        // listener all point at this one handle, so copy-data notices and key presses reach it.
        appHwnd_ = CreateWindowExA(0, cEditorAppWindow::kClassName, "Tessaly", 0, 9999, 9999, 100, 100, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(IsWindow(appHwnd_));
        AppWindow.Bind(appHwnd_, &WindowManager);
        AppWindow.editMode = 0;
        AppWindowHandle = appHwnd_;
        // Listening must succeed before any launch. Otherwise the start and end notices have
        // nowhere to arrive, and every PumpUntil on TestPlayFlag would time out.
        ASSERT_TRUE(TestPlayLink.Listen(appHwnd_));
        fs::create_directories("bin");
        // The editor looks for kGameProgramName in programFolder. The no-argument PlaceNotifier
        // copies the notifier exactly there.
        TestPlayLink.programFolder = (root_ / "bin").string();
        // The editor starts out active with no focus restore pending. The cases then check that a
        // launch clears ActiveFlag and an end sets it again.
        ActiveFlag = 1;
        FocusRestoreFlag = 0;
    }

    void TearDown() override {
        // The pid is read before Stop(). Any player still running is then killed and reaped with
        // waitpid, so no process outlives the test.
        const int child = TestPlayLink.Child();
        TestPlayLink.Stop();
        TestPlayLink.programFolder.clear();
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        // Cleared so that a script set by one test cannot reach a notifier started in a later one.
        unsetenv("TESSALY_NOTIFIER_SCRIPT");
        // AppWindow drops its stage window and its handle before the class is unregistered. Pump()
        // then drains whatever the destruction left queued before the globals are reset.
        AppWindow.stageWindow = nullptr;
        if (IsWindow(appHwnd_)) DestroyWindow(appHwnd_);
        AppWindow.hWnd = nullptr;
        UnregisterClassA(cEditorAppWindow::kClassName, GetModuleHandleA(nullptr));
        Pump();
        TestPlayFlag = 0;
        ActiveFlag = 0;
        // Hands timeGetTime back to the real clock before the fixture's own teardown runs.
        platform::SetManualClock(false);
        StageWindowTest::TearDown();
    }

    // The stand-in under the name the editor looks for.
    void PlaceNotifier(const fs::path& to) {
        fs::create_directories(to.parent_path());
        // overwrite_existing lets one test place the program twice. The parent folder is created
        // first, since the target may be a new folder such as tools or the Japanese kit folder.
        fs::copy_file(TESSALY_NOTIFIER_PROGRAM, to, fs::copy_options::overwrite_existing);
        // owner_all replaces the mode with read, write and run for the owner only. The run bit is
        // what makes the copy startable; the "a file that may not run" case narrows it again.
        fs::permissions(to, fs::perms::owner_all);
    }
    void PlaceNotifier() { PlaceNotifier(root_ / "bin" / kGameProgramName); }

    // An open, modified stage with the player at (1, 1) and its window.
    void StageWithPlayer(const std::string& path = kStagePath) {
        // A 10 by 10 stage with a player character at (1, 1). It is marked modified so that a
        // stage test play has something to save before it starts.
        OpenStage(10, 10, path);
        PutChara(1, 1, 2, 0);
        StageEditState.m_bStageModified = 1;
        MakeWindow();
        // Without this link the application window has no stage window to save, free undo for, or
        // give focus back to.
        AppWindow.stageWindow = window_.get();
    }

    // Pumps the messages until the condition holds (real time, at most 20 s
    // of a plain build).
    static bool PumpUntil(const std::function<bool()>& done) {
        // Scaled() stretches the 20 s limit on slow builds. The loop sleeps 5 ms between pumps so
        // a child process gets time to run.
        const auto until = std::chrono::steady_clock::now() + testing_support::Scaled(std::chrono::seconds(20));
        while (std::chrono::steady_clock::now() < until) {
            Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last pump and check after the deadline, so a notice that arrived during the final
        // sleep still counts.
        Pump();
        return done();
    }
    // kill with signal 0 only probes for the process. It fails once the child has exited and been
    // reaped. The pid > 0 guard matters because kill(0, ...) would address the whole process
    // group.
    static bool Gone(int pid) { return pid > 0 && kill(pid, 0) != 0; }
    // Counts the stage's undo slots. A stage made by StageWithPlayer has 3, and a started test
    // play frees them to 0 until the end restores them.
    static std::size_t UndoSlots() { return StageEditState.m_vUndoMask.size(); }

    HWND appHwnd_ = nullptr;
};

TEST_F(TestPlayTest, LaunchTestPlayCases) {
    struct Case {
        const char* name;
        std::function<void(TestPlayTest&)> prepare;
        const char* script;  // of the stand-in; null: it is not started
        int wholeGame;
        const char* box;  // the last message, "" for none
        // Checked only when nothing is started. Both "running" cases keep TestPlayFlag at 1, and
        // every other refusal leaves it at 0.
        int runningAfter;
        bool stageWritten;
        std::size_t undoSlotsAfter;  // once the player ended
        int args;                    // the arguments the stand-in got
    };
    const Case cases[] = {
        {"not found", [](TestPlayTest&) {}, nullptr, 0, kNotFound, 0, false, 3, 0},
        {"a folder is no program",
         [](TestPlayTest& t) { fs::create_directories(t.root_ / "bin" / kGameProgramName); }, nullptr, 0, kNotFound, 0,
         false, 3, 0},
        {"a file that may not run",
         [](TestPlayTest& t) {
             t.PlaceNotifier();
             // Read and write without run: the file exists but cannot be executed, and the editor
             // reports this as not found rather than as a failed start.
             fs::permissions(t.root_ / "bin" / kGameProgramName, fs::perms::owner_read | fs::perms::owner_write);
         },
         nullptr, 0, kNotFound, 0, false, 3, 0},
        {"running for 1 s",
         [](TestPlayTest& t) {
             t.PlaceNotifier();
             // The flag is set as if a test play had started 1000 ms ago. A second launch then
             // starts nothing and shows no box, while the 4000 ms case below shows the
             // double-start error.
             TestPlayFlag = 1;
             TestPlayStart = timeGetTime() - 1000;
         },
         nullptr, 0, "", 1, false, 3, 0},
        {"running for 4 s",
         [](TestPlayTest& t) {
             t.PlaceNotifier();
             TestPlayFlag = 1;
             TestPlayStart = timeGetTime() - 4000;
         },
         nullptr, 0, "二重起動はできません！", 1, false, 3, 0},
        {"no stage path",
         [](TestPlayTest& t) {
             t.PlaceNotifier();
             // An empty stage path is refused before anything is saved.
             StageEditState.m_strPath.clear();
         },
         nullptr, 0, kNoPath, 0, false, 3, 0},
        {"no player",
         [](TestPlayTest& t) {
             t.PlaceNotifier();
             // Index (1 << m_nPitchShift) + 1 is column 1 of row 1, where StageWithPlayer put the
             // player. With a pitch shift of 4 that is index 17. Overwriting it with an empty
             // cEdChara leaves the stage without a player.
             CurrentStage.m_vChara.Set(static_cast<std::size_t>((1 << CurrentStage.m_nPitchShift) + 1), cEdChara());
         },
         nullptr, 0, kNoPlayer, 0, false, 3, 0},
        {"the stage cannot be saved",
         [](TestPlayTest& t) {
             t.PlaceNotifier();
             // The path points into a folder that does not exist, so saving fails and the launch
             // stops with kSaveFailed.
             StageEditState.m_strPath = "data\\missing\\A.brek_921";
         },
         nullptr, 0, kSaveFailed, 0, false, 3, 0},
        {"the common palette cannot be written",
         [](TestPlayTest& t) {
             t.PlaceNotifier();
             // A folder made at the palette's file name blocks writing the palette. The stage was
             // already saved by then, so stageWritten is true even though nothing starts.
             fs::create_directories(t.root_ / "data/CommonPalette.vazed/x");
         },
         nullptr, 0, "コモンパレット", 0, true, 3, 0},
        {"the program does not start",
         [](TestPlayTest& t) {
             const fs::path p = t.root_ / "bin" / kGameProgramName;
             // Four text bytes marked runnable: the file is found and saved for, but the start
             // itself fails with kCannotStart.
             WriteBytes(p, {'n', 'o', 'p', 'e'});
             fs::permissions(p, fs::perms::owner_all);
         },
         nullptr, 0, kCannotStart, 0, true, 3, 0},
        {"stage test play", [](TestPlayTest& t) { t.PlaceNotifier(); }, "start end", 0, "", 0, true, 3, 1},
        {"a short end notice", [](TestPlayTest& t) { t.PlaceNotifier(); }, "start short", 0, "", 0, true, 3, 1},
        {"whole game with a stage open", [](TestPlayTest& t) { t.PlaceNotifier(); }, "start end", 1, "", 0, true, 3,
         0},
        {"whole game without a stage",
         [](TestPlayTest& t) {
             t.PlaceNotifier();
             // With no stage open, a whole-game launch writes no stage file and passes no
             // argument, yet still starts the player.
             StageEditState.m_bStageOpen = 0;
             StageEditState.m_strPath.clear();
         },
         "start end", 1, "", 0, false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty bin folder, no palette, no saved stage and no start
        // record, so nothing left by the previous case can satisfy its checks.
        fs::remove_all(root_ / "bin");
        fs::remove_all(root_ / "data/CommonPalette.vazed");
        fs::remove(root_ / "data/brek/A.brek_921");
        fs::remove(root_ / "notifier_start.txt");
        fs::create_directories(root_ / "bin");
        TestPlayFlag = 0;
        StageEditState.Reset();
        CurrentStage.SetDefaults();
        StageWithPlayer();
        // prepare runs after StageWithPlayer so it can undo part of the standard setup, such as
        // the path, the player or the open flag.
        c.prepare(*this);
        // An empty script is set even for cases that start nothing, so a notifier never runs under
        // the previous case's script.
        setenv("TESSALY_NOTIFIER_SCRIPT", c.script ? c.script : "", 1);
        platform::ClearShownMessageBoxes();
        ActiveFlag = 1;
        const int counted = TestPlayLink.Counted();

        Key(c.wholeGame ? VK_F7 : VK_F5);
        const int child = TestPlayLink.Child();
        if (c.script) {
            ASSERT_GT(child, 0);
            EXPECT_EQ(TestPlayFlag, 1);
            EXPECT_EQ(ActiveFlag, 0);
            // Saved and freed for the player's run (with a stage open).
            EXPECT_EQ(StageEditState.m_bStageModified, c.stageWritten ? 0 : 1);
            EXPECT_EQ(UndoSlots(), c.stageWritten ? 0u : 3u);
            ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
            EXPECT_EQ(TestPlayLink.Counted(), counted + 2);
            // ended stays false when the run ended by a notice; the watch on the process sets it,
            // as the kill tests show.
            EXPECT_FALSE(TestPlayLink.Last().ended);
            EXPECT_EQ(TestPlayLink.Child(), 0);
            // When the run ends, focus returns to the stage window rather than the application
            // window.
            EXPECT_EQ(GetActiveWindow(), Wnd());
            // The process must also have exited before its record is read, and before the next
            // case removes the bin folder.
            ASSERT_TRUE(PumpUntil([&] { return Gone(child); }));
            const auto start = StartRecord(root_ / "notifier_start.txt");
            EXPECT_EQ(start.at("args"), std::to_string(c.args));
            if (c.args) {
                EXPECT_EQ(start.at("arg"), kStagePath);
            } else {
                EXPECT_EQ(start.count("arg"), 0u);
            }
            EXPECT_EQ(start.at("cwd"), fs::canonical(root_).string());
            // The notifier records the show command it was started with. 5 is the Win32 value of
            // SW_SHOW.
            EXPECT_EQ(start.at("show"), "5");
        } else {
            EXPECT_EQ(child, 0);
            EXPECT_FALSE(fs::exists(root_ / "notifier_start.txt"));
            EXPECT_EQ(TestPlayFlag, c.runningAfter);
        }
        EXPECT_EQ(UndoSlots(), c.undoSlotsAfter);
        EXPECT_EQ(fs::exists(root_ / "data/brek/A.brek_921"), c.stageWritten);
        if (*c.box) {
            ASSERT_FALSE(platform::ShownMessageBoxes().empty());
            // rfind with position 0 can only match at the start of the text, so comparing the
            // result with 0 is a prefix test.
            EXPECT_EQ(LastBoxText().rfind(c.box, 0), 0u) << LastBoxText();
            EXPECT_EQ(platform::ShownMessageBoxes().back().caption, "エラー");
        } else {
            EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << LastBoxText();
        }
        // The stage window is dropped at the end of each case because the next case's
        // StageWithPlayer makes a new one.
        AppWindow.stageWindow = nullptr;
        window_.reset();
        StageWindow = nullptr;
    }
    // The stage the player read holds the player.
    CurrentStage.SetDefaults();
}

// With a newer version of the stage beside it, the player is still given the
// file on screen, and the user hears once of the newer one.
TEST_F(TestPlayTest, TheFileOnScreenIsPlayedAndANewerOneIsNamedOnce) {
    PlaceNotifier();
    StageWithPlayer("data\\brek\\world2-1.brek_921");
    // A newer .brek_999 version of the same stage sits beside the .brek_921 file shown on screen.
    WriteBytes(root_ / "data/brek/world2-1.brek_999", {'x'});
    setenv("TESSALY_NOTIFIER_SCRIPT", "start end", 1);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        platform::ClearShownMessageBoxes();
        fs::remove(root_ / "notifier_start.txt");
        // Advancing 5000 ms before each launch keeps the clock well past the few seconds the
        // double-start check looks at.
        platform::AdvanceClock(5000);
        LaunchTestPlay(0);
        ASSERT_GT(TestPlayLink.Child(), 0) << LastBoxText();
        ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
        ASSERT_TRUE(PumpUntil([&] { return fs::exists(root_ / "notifier_start.txt"); }));
        const auto start = StartRecord(root_ / "notifier_start.txt");
        EXPECT_EQ(start.at("args"), "1");
        EXPECT_EQ(start.at("arg"), "data\\brek\\world2-1.brek_921");
        const auto boxes = platform::ShownMessageBoxes();
        // The note about the newer file appears only on the first launch. The second launch of the
        // same stage shows no box.
        if (run == 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "テストプレイ");
            EXPECT_EQ(boxes[0].text,
                      "テストプレイでは表示中のステージファイルを遊びます。\ndata\\brek\\world2-1.brek_921\n\n"
                      "同じステージの新しい版があります。ゲームとゲーム全体のテストプレイではこちらが読み込まれます。\n"
                      "data\\brek\\world2-1.brek_999");
        } else {
            EXPECT_TRUE(boxes.empty()) << LastBoxText();
        }
    }
    // The newest file on screen: nothing to say.
    fs::remove(root_ / "data/brek/world2-1.brek_999");
    // Marked modified again so that this launch saves the stage just as the earlier ones did.
    StageEditState.m_bStageModified = 1;
    platform::ClearShownMessageBoxes();
    platform::AdvanceClock(5000);
    LaunchTestPlay(0);
    ASSERT_GT(TestPlayLink.Child(), 0) << LastBoxText();
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << LastBoxText();
}

// A kit in a folder named in Japanese and a stage named in Japanese: the
// player beside the editor starts, and is given the stage's path as native
// text (UTF-8), with the separators the editor keeps.
TEST_F(TestPlayTest, AKitAndAStageNamedInJapaneseAreStartedAndNamedInUtf8) {
    const fs::path kit = root_ / "\xE3\x82\xAD\xE3\x83\x83\xE3\x83\x88";  // キット
    PlaceNotifier(kit / kGameProgramName);
    TestPlayLink.programFolder = kit.string();
    StageWithPlayer("data\\brek\\\x83\x58\x83\x65\x81\x5B\x83\x57.brek_921");  // ステージ
    setenv("TESSALY_NOTIFIER_SCRIPT", "start end", 1);
    platform::AdvanceClock(5000);
    LaunchTestPlay(0);
    ASSERT_GT(TestPlayLink.Child(), 0) << LastBoxText();
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(root_ / "notifier_start.txt"); }));
    const auto start = StartRecord(root_ / "notifier_start.txt");
    EXPECT_EQ(start.at("args"), "1");
    EXPECT_EQ(start.at("arg"), "data\\brek\\\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8.brek_921");
    EXPECT_EQ(start.at("cwd"), fs::canonical(root_).string());
    // The saved stage lands under the UTF-8 name, with the backslashes turned into real folders.
    EXPECT_TRUE(fs::exists(root_ / "data/brek/\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8.brek_921"));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << LastBoxText();
}

TEST_F(TestPlayTest, OnlyTheStartedPlayerCountsAndItsDeathEndsTheTestPlay) {
    PlaceNotifier();
    StageWithPlayer();
    // "stay" keeps the notifier running after its start notice, so only the foreign notice and the
    // kill below can end the run.
    setenv("TESSALY_NOTIFIER_SCRIPT", "start stay", 1);
    LaunchTestPlay(0);
    const int child = TestPlayLink.Child();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(PumpUntil([] { return TestPlayLink.Counted() == 1; }));
    EXPECT_EQ(TestPlayLink.Last().dwData, 1u);
    EXPECT_EQ(TestPlayFlag, 1);

    // The end notice of another process of the user changes nothing.
    const std::int32_t one = 1;
    COPYDATASTRUCT end;
    end.cbData = sizeof one;
    end.lpData = &one;
    // A notice sent by class name from outside the started child. It is only counted as ignored,
    // and the run, with its freed undo slots, carries on.
    EXPECT_EQ(platform::SendCopyData(cEditorAppWindow::kClassName, 0, end), 1);
    ASSERT_TRUE(PumpUntil([] { return TestPlayLink.Ignored() == 1; }));
    EXPECT_EQ(TestPlayFlag, 1);
    EXPECT_EQ(UndoSlots(), 0u);

    // The player dies without a word: the watch ends the test play.
    kill(child, SIGKILL);
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
    EXPECT_TRUE(TestPlayLink.Last().ended);
    EXPECT_EQ(UndoSlots(), 3u);
    EXPECT_TRUE(Gone(child));

    // A player that crashes after its start notice ends it the same way.
    platform::AdvanceClock(5000);
    setenv("TESSALY_NOTIFIER_SCRIPT", "start crash", 1);
    LaunchTestPlay(0);
    ASSERT_GT(TestPlayLink.Child(), 0);
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
    EXPECT_TRUE(TestPlayLink.Last().ended);
    EXPECT_EQ(UndoSlots(), 3u);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << LastBoxText();
}

TEST_F(TestPlayTest, AConfiguredProgramRunsOnlyAfterTheUserAgreed) {
    PlaceNotifier(root_ / "tools" / "Game");
    // With m_nAutoGamePath at 0, the program comes from m_strGamePath, relative to the test root.
    // The question must name its normalised absolute path.
    PrjOption.m_nAutoGamePath = 0;
    PrjOption.m_strGamePath = "tools\\Game";
    const std::string absolute = (root_ / "tools" / "Game").lexically_normal().string();
    StageWithPlayer();
    setenv("TESSALY_NOTIFIER_SCRIPT", "start end", 1);

    // No: nothing runs, nothing is saved, nothing is kept.
    platform::ScriptMessageBoxAnswers({IDNO});
    LaunchTestPlay(0);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].type, static_cast<UINT>(MB_YESNO));
    EXPECT_NE(LastBoxText().find(absolute), std::string::npos) << LastBoxText();
    EXPECT_EQ(TestPlayLink.Child(), 0);
    EXPECT_EQ(TestPlayFlag, 0);
    EXPECT_EQ(StageEditState.m_bStageModified, 1);
    EXPECT_FALSE(fs::exists(root_ / "notifier_start.txt"));

    // Asked again; Yes runs it.
    platform::ScriptMessageBoxAnswers({IDYES});
    LaunchTestPlay(0);
    // The second box is the repeated question, answered Yes.
    EXPECT_EQ(platform::ShownMessageBoxes().size(), 2u);
    ASSERT_GT(TestPlayLink.Child(), 0);
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));

    // Not asked again in this run for this path.
    platform::AdvanceClock(5000);
    // A whole-game launch of the same path within this run is not asked about again, and the
    // agreement is not written into PrjOption or its file.
    LaunchTestPlay(1);
    EXPECT_EQ(platform::ShownMessageBoxes().size(), 2u);
    ASSERT_GT(TestPlayLink.Child(), 0);
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
    EXPECT_EQ(PrjOption.m_strGamePath, "tools\\Game");
    EXPECT_EQ(PrjOption.m_nAutoGamePath, 0);
    EXPECT_FALSE(fs::exists(root_ / "data/PrjOption.dat"));

    // A configured file that is missing is not found; nothing is asked.
    PrjOption.m_strGamePath = "tools\\Missing";
    platform::ClearShownMessageBoxes();
    LaunchTestPlay(0);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), kNotFound);
}

TEST_F(TestPlayTest, NoticesSentInsideTheEditorEndTheTestPlay) {
    struct Case {
        std::uintptr_t dwData;
        DWORD cbData;
        bool stageOpen;
        int runningAfter;
        std::size_t undoSlots;
    };
    const Case cases[] = {
        {0, 4, true, 0, 3}, {0, 2, true, 0, 3}, {0, 0, false, 0, 0}, {1, 4, true, 1, 0}, {7, 4, true, 1, 0},
    };
    StageWithPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dwData) + "/" + std::to_string(c.cbData) + (c.stageOpen ? " stage" : ""));
        StageEditState.m_strPath = c.stageOpen ? kStagePath : "";
        // Undo is freed before every notice, so UndoSlots() shows whether the end restored it.
        StageEditState.FreeUndo();
        SetActiveWindow(appHwnd_);
        TestPlayFlag = 1;
        ActiveFlag = 0;
        const std::int32_t value = 1;
        COPYDATASTRUCT data;
        data.dwData = c.dwData;
        data.cbData = c.cbData;
        // With cbData 0, lpData is null, so the handler must not read the payload.
        data.lpData = c.cbData ? &value : nullptr;
        SendMessage(appHwnd_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        EXPECT_EQ(TestPlayFlag, c.runningAfter);
        EXPECT_EQ(UndoSlots(), c.undoSlots);
        // Ending gives focus to the stage window. A notice that does not end the run leaves the
        // application window active.
        EXPECT_EQ(GetActiveWindow(), c.runningAfter ? appHwnd_ : Wnd());
        // The editor idles again once the player is gone.
        EXPECT_EQ(ActiveFlag, c.runningAfter ? 0 : 1);
    }
    // Ended while the stage window stayed the active window.
    SetActiveWindow(Wnd());
    ActiveFlag = 0;
    TestPlayFlag = 1;
    COPYDATASTRUCT data;
    SendMessage(appHwnd_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(ActiveFlag, 1);
    EXPECT_EQ(TestPlayFlag, 0);
}

TEST_F(TestPlayTest, TheEditorMinimisesAndComesBackAsAWhole) {
    StageWithPlayer();
    ShowWindow(Wnd(), SW_SHOW);
    // Marks the stage window as ready so that the minimise and restore commands act on it.
    window_->ready = 1;
    struct Step {
        const char* what;
        std::function<void(TestPlayTest&)> act;
        bool stageVisible;
        bool appMinimised;
        int activeFlag;
        int focusRestore;
    };
    const Step steps[] = {
        {"minimise the stage window",
         [](TestPlayTest& t) { SendMessage(t.Wnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }, false, true, 1, 0},
        {"another program is activated",
         [](TestPlayTest& t) { SendMessage(t.appHwnd_, WM_ACTIVATEAPP, 0, 77); }, false, true, 0, 0},
        {"something shows the window while the editor is away",
         [](TestPlayTest& t) {
             ShowWindow(t.Wnd(), SW_SHOW);
             SendMessage(t.appHwnd_, WM_ACTIVATEAPP, 0, 77);
         },
         false, true, 0, 0},
        {"activation within the program restores nothing",
         [](TestPlayTest& t) { SendMessage(t.appHwnd_, WM_ACTIVATEAPP, 1, 0); }, false, true, 1, 0},
        {"a position change marks the editor active",
         [](TestPlayTest& t) {
             ActiveFlag = 0;
             SendMessage(t.appHwnd_, WM_WINDOWPOSCHANGING, 0, 0);
         },
         false, true, 1, 0},
        {"the editor is activated from another program",
         [](TestPlayTest& t) { SendMessage(t.appHwnd_, WM_ACTIVATEAPP, 1, 77); }, true, false, 1, 1},
        {"minimised again", [](TestPlayTest& t) { SendMessage(t.Wnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }, false,
         true, 1, 0},
        {"restored from the taskbar",
         [](TestPlayTest& t) { SendMessage(t.appHwnd_, WM_SYSCOMMAND, SC_RESTORE, 0); }, true, false, 1, 1},
        {"switching away while shown hides nothing",
         [](TestPlayTest& t) { SendMessage(t.appHwnd_, WM_ACTIVATEAPP, 0, 77); }, true, false, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared before each step, so focusRestore reflects only what that step set.
        FocusRestoreFlag = 0;
        s.act(*this);
        EXPECT_EQ(IsWindowVisible(Wnd()) != 0, s.stageVisible);
        EXPECT_EQ(window_->minimized != 0, !s.stageVisible);
        EXPECT_EQ(IsIconic(appHwnd_) != 0, s.appMinimised);
        EXPECT_EQ(ActiveFlag, s.activeFlag);
        EXPECT_EQ(FocusRestoreFlag, s.focusRestore);
    }
    // Escape on the application window asks it to close, by a posted message.
    SendMessage(appHwnd_, WM_KEYDOWN, VK_ESCAPE, 0);
    MSG m;
    // PM_NOREMOVE leaves the posted WM_CLOSE queued, so the Pump() below delivers it.
    ASSERT_TRUE(PeekMessage(&m, appHwnd_, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    // It asks first; No keeps the editor.
    platform::ClearShownMessageBoxes();
    platform::ScriptMessageBoxAnswers({IDNO});
    Pump();
    // Only the exit question appears, and No keeps both windows.
    EXPECT_EQ(BoxCaptions(), (std::vector<std::string>{"終了確認"}));
    EXPECT_TRUE(IsWindow(appHwnd_));
    EXPECT_TRUE(IsWindow(Wnd()));
    // Yes closes through the stage window, which asks about unsaved work.
    StageEditState.m_bStageModified = 1;
    StageEditState.m_bPaletteModified = 0;
    // Yes to the exit question, then Cancel to the stage's save question, stops the close. The
    // captions add up across both tries, giving three in all.
    platform::ScriptMessageBoxAnswers({IDYES, IDCANCEL});
    SendMessage(appHwnd_, WM_CLOSE, 0, 0);
    EXPECT_EQ(BoxCaptions(), (std::vector<std::string>{"終了確認", "終了確認", "保存確認"}));
    EXPECT_TRUE(IsWindow(appHwnd_));
    StageEditState.m_bStageModified = 0;
    const HWND stage = Wnd();
    // With nothing modified there is no save question. One Yes closes the stage window and then
    // the application window.
    platform::ScriptMessageBoxAnswers({IDYES});
    SendMessage(appHwnd_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(stage));
    EXPECT_FALSE(IsWindow(appHwnd_));
}

// The game player itself, headless on a demo stage.
TEST_F(TestPlayTest, TheGamePlayerRunsTheDemoStageAndReportsItsEnd) {
    // Copies the demo data into the test root, where the player runs with root_ as its working
    // directory.
    fs::copy(TESSALY_DEMO_DIR, root_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(CommonPalette.Load("data/CommonPalette.vazed"), 1);
    const std::string stage = "data\\brek\\c01-1.brek_921";
    ASSERT_EQ(CurrentStage.Load("data/brek/c01-1.brek_921"), 1);
    // Kept so the check below can confirm that launching an unmodified stage leaves its file byte
    // for byte untouched.
    const auto stageBytes = Bytes(root_ / "data/brek/c01-1.brek_921");
    CurrentStage.m_strPath = stage;
    StageEditState.m_bStageOpen = 1;
    StageEditState.m_strPath = stage;
    // Allocates undo by hand, as OpenStage would. The end of each run must give back this same
    // number of slots.
    StageEditState.AllocUndo(CurrentStage.m_nUndoDepth, CurrentStage.m_nPitch, CurrentStage.m_nHeight);
    const std::size_t slots = UndoSlots();
    MakeWindow();
    AppWindow.stageWindow = window_.get();
    // The real game player's folder replaces the notifier.
    TestPlayLink.programFolder = TESSALY_GAME_FOLDER;

    LaunchTestPlay(0);
    int child = TestPlayLink.Child();
    ASSERT_GT(child, 0) << LastBoxText();
    ASSERT_TRUE(PumpUntil([] { return TestPlayLink.Counted() == 1; })) << "no start notice";
    EXPECT_EQ(TestPlayLink.Last().dwData, 1u);
    // The stage file was not modified: it is left as it was.
    EXPECT_EQ(Bytes(root_ / "data/brek/c01-1.brek_921"), stageBytes);

    // Another process's end notice is ignored.
    COPYDATASTRUCT end;
    EXPECT_EQ(platform::SendCopyData(cEditorAppWindow::kClassName, 0, end), 1);
    ASSERT_TRUE(PumpUntil([] { return TestPlayLink.Ignored() == 1; }));
    EXPECT_EQ(TestPlayFlag, 1);

    // Closed as its window is, the player sends its end notice.
    kill(child, SIGTERM);
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
    EXPECT_FALSE(TestPlayLink.Last().ended);
    EXPECT_EQ(TestPlayLink.Last().dwData, 0u);
    EXPECT_EQ(UndoSlots(), slots);
    ASSERT_TRUE(PumpUntil([&] { return Gone(child); }));

    // A killed player ends the test play through the watch.
    LaunchTestPlay(0);
    child = TestPlayLink.Child();
    ASSERT_GT(child, 0) << LastBoxText();
    // Waits for the third counted notice, the second run's start, so the player is truly running
    // before it is killed.
    ASSERT_TRUE(PumpUntil([] { return TestPlayLink.Counted() == 3; })) << "no second start notice";
    kill(child, SIGKILL);
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
    EXPECT_TRUE(TestPlayLink.Last().ended);
    EXPECT_EQ(UndoSlots(), slots);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << LastBoxText();
}

// The game player itself on a demo stage with a damaged newer version of it
// beside: the stage on screen runs (its frames are logged).
TEST_F(TestPlayTest, TheGamePlayerPlaysTheFileOnScreenBesideADamagedNewerOne) {
    fs::copy(TESSALY_DEMO_DIR, root_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(CommonPalette.Load("data/CommonPalette.vazed"), 1);
    const std::string stage = "data\\brek\\c01-1.brek_921";
    ASSERT_EQ(CurrentStage.Load("data/brek/c01-1.brek_921"), 1);
    // The damaged newer version. The checks below show that the player still runs the .brek_921
    // file on screen.
    WriteBytes(root_ / "data/brek/c01-1.brek_999", {0xE7, 0x03, 0, 0, 'd', 'a', 'm', 'a', 'g', 'e', 'd'});
    CurrentStage.m_strPath = stage;
    StageEditState.m_bStageOpen = 1;
    StageEditState.m_strPath = stage;
    StageEditState.AllocUndo(CurrentStage.m_nUndoDepth, CurrentStage.m_nPitch, CurrentStage.m_nHeight);
    MakeWindow();
    AppWindow.stageWindow = window_.get();
    TestPlayLink.programFolder = TESSALY_GAME_FOLDER;
    const fs::path frames = root_ / "frames.txt";
    // The frame log path is set only around the launch, so the started player inherits it and
    // later tests do not.
    setenv("TESSALY_FRAME_LOG", frames.c_str(), 1);

    LaunchTestPlay(0);
    unsetenv("TESSALY_FRAME_LOG");
    const int child = TestPlayLink.Child();
    ASSERT_GT(child, 0) << LastBoxText();
    // A non-empty frame log means the player got as far as drawing the stage. If not, the player's
    // report is printed to explain why.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(frames) && fs::file_size(frames) > 0; }))
        << "no stage frame; player report:\n"
        << ReadText(root_ / "Report_Game.txt");
    EXPECT_EQ(TestPlayFlag, 1);
    // The player's report names the stage file it actually loaded, the one shown on screen.
    EXPECT_NE(ReadText(root_ / "Report_Game.txt").find("stage file: data\\brek\\c01-1.brek_921"), std::string::npos);
    kill(child, SIGTERM);
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return Gone(child); }));
}

}  // namespace
}  // namespace stage_window_test
