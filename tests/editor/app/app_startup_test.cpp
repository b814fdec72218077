/*
 * Tests the editor's start-up and shut-down by calling WinMain, AppStartup, AppShutdown,
 * ReopenLastStage, RunMessageLoop and IdleTick, each case inside a fresh TempDir that becomes the
 * working folder. The editor keeps its state in globals (windows, flags, logs, stage state) and a
 * registered window class, so SetUp and TearDown reset them, and every looped case repeats the
 * same cleanup before the next run. RunEditor queues a quit with code 5 before entering WinMain,
 * so 5 means the start finished and reached its message loop, while any other code comes from an
 * earlier stop. Message boxes are not shown: answers are queued beforehand and the texts shown are
 * read back for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/editor_app_window.h"
#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_openers.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/cond_chooser.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/listctrl/list_instances.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/model/common_var_names.h"
#include "engine/core/data_file.h"
#include "engine/core/env_report.h"
#include "engine/core/log.h"
#include "engine/window/sheet.h"
#include "platform/sys/instance_lock.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/menus.h"
#include "platform/win/dialog.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"
#include "project_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;

using fixture::BoxTexts;
using fixture::ResetEditorState;

// What a run left behind: the windows go, and the messages they posted.
void DestroyEditorWindows() {
    AppWindow.DestroyStageWindow();
    // After a failed start the handle may be null or no longer name a window, so DestroyWindow is
    // only called on a live one.
    if (AppWindowHandle && IsWindow(AppWindowHandle)) DestroyWindow(AppWindowHandle);
    AppWindowHandle = nullptr;
    MainWindow = nullptr;
    MSG m;
    // Empties the queue so that messages posted during this run, a pending quit among them, cannot
    // reach the next case's message loop.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class AppStartupTest : public ::testing::Test {
protected:
    // Boxes and answers left by an earlier test would otherwise be counted or consumed here.
    void SetUp() override {
        ResetEditorState();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({});
    }
    void TearDown() override {
        DestroyEditorWindows();
        // Each start registers the application window class; leaving it registered would make the
        // next start fail the way the "window class taken" case does.
        UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
        engine::ResetLogsForTest();
        platform::ScriptMessageBoxAnswers({});
        ResetEditorState();
    }
    // Runs the program's entry with a quit already waiting (code 5), so that
    // a start that succeeds ends at the first message.
    int RunEditor() {
        // The quit waits in the queue, so a start that succeeds leaves its loop at once with 5; a
        // start that fails returns its own code without reading it.
        PostQuitMessage(5);
        const int code = WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
        MSG m;
        // A failed start never reads the queued quit, so it is removed here before a later run can
        // see it.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        return code;
    }
};

// The second box of the "system data missing" case; the "too new" case expects only its first
// sentence.
const std::string kLoadFailed = "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性があります！";

TEST_F(AppStartupTest, StartUpFailuresShowTheirMessageAndEndWithTheirCode) {
    struct Case {
        const char* condition;
        std::function<void()> prepare;
        std::deque<int> answers;
        // Only the tail is compared, so boxes shown earlier in a run do not break a case.
        std::vector<std::string> boxes;  // the last boxes shown, in order
        int exitCode;
        bool stderrNotice;
    } cases[] = {
        {"a complete project", [] { fixture::WriteProject(); }, {}, {}, 5, false},
        {"no data and no default",
         [] {},
         {},
         {"「data」フォルダが見つかりません！\n「default」フォルダもないため作成できません。\n"},
         kExitStartupFailed,
         true},
        {"no data, the copy of default declined",
         [] {
             fixture::WriteProject();
             // Leaves the project without data but with a default folder holding the full former
             // data: data is renamed aside, the fixture's default is deleted, then the renamed
             // copy becomes default.
             fs::rename("data", "default_full");
             fs::remove_all("default");
             fs::rename("default_full", "default");
         },
         {IDNO},
         {"データが存在しません！デフォルトデータを作成しますか？\n"},
         kExitStartupFailed,
         true},
        {"no data, default copied",
         [] {
             fixture::WriteProject();
             fs::remove_all("default");
             // Data becomes the default folder, so none is left; answering Yes copies it back and
             // the start completes with 5.
             fs::rename("data", "default");
         },
         {IDYES},
         {"データが存在しません！デフォルトデータを作成しますか？\n"},
         5,
         false},
        {"system data missing",
         [] {
             fixture::WriteProject();
             fs::remove("data/System.dat");
         },
         {},
         {"data\\System.dat の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイルをコピーして下さい。",
          kLoadFailed},
         kExitStartupFailed,
         true},
        {"system data too new",
         [] {
             fixture::WriteProject();
             // Rewrites the system file at version 950, which the expected box reports as newer
             // than the executable accepts.
             fixture::SaveAtVersion(950, "data/System.dat", "system");
         },
         {},
         {"data\\System.dat の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。",
          "プロジェクトのロードに失敗しました！"},
         kExitStartupFailed,
         true},
        {"report log cannot be made",
         [] {
             fixture::WriteProject();
             // A folder under the report log's name means the log file cannot be created; no box
             // is expected, only the notice on standard error.
             fs::create_directory("Report_Editor.txt");
         },
         {},
         {},
         kExitStartupFailed,
         true},
        {"window class taken",
         [] {
             fixture::WriteProject();
             // Registering the editor's class name first makes the start's own registration fail.
             WNDCLASSEXA wc;
             wc.lpfnWndProc = &DefWindowProc;
             wc.lpszClassName = cEditorAppWindow::kClassName;
             RegisterClassExA(&wc);
         },
         {},
         {},
         kExitStartupFailed,
         true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ResetEditorState();
        c.prepare();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers(c.answers);
        // Captured to check for the "Tessaly: " notice that failed starts write.
        testing::internal::CaptureStderr();
        const int code = RunEditor();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode) << c.condition;
        std::vector<std::string> shown = BoxTexts();
        // Drops the oldest boxes; for example three shown against two expected removes the first
        // one.
        if (shown.size() > c.boxes.size()) shown.erase(shown.begin(), shown.end() - c.boxes.size());
        // The folder named in the box is the project folder.
        if (std::string(c.condition) == "no data and no default" && !shown.empty()) {
            EXPECT_NE(shown[0].find(fs::current_path().string()), std::string::npos);
            // The project path follows the fixed text, so it is checked and then cut after the
            // newline that ends the "作成できません" line.
            shown[0].resize(shown[0].find('\n', shown[0].find("作成できません")) + 1);
        }
        EXPECT_EQ(shown, c.boxes) << c.condition;
        EXPECT_EQ(err.find("Tessaly: ") != std::string::npos, c.stderrNotice) << c.condition << ": " << err;
        // StartupComplete is expected only for the cases that end with the queued 5.
        EXPECT_EQ(StartupComplete, c.exitCode == 5) << c.condition;
        // Applies to the two cases with "system" in their name: a failed load still leaves a
        // config whose last stage is empty, and no temporary names file.
        if (c.exitCode == kExitStartupFailed && std::string(c.condition).find("system") != std::string::npos) {
            // The next start does not try the last stage again; nothing else
            // is written.
            cEditConfig config;
            ASSERT_TRUE(config.Load("e_data/EditConfig.dat")) << c.condition;
            EXPECT_EQ(config.m_strLastStage, "");
            EXPECT_FALSE(fs::exists("data/GValInfo.dat.tmp"));
        }
        DestroyEditorWindows();
        UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
        engine::ResetLogsForTest();
    }
}

TEST_F(AppStartupTest, TheConditionEditorsServeTheConditionLists) {
    TempDir dir;
    fixture::WriteProject();
    ASSERT_EQ(RunEditor(), 5);
    EXPECT_NE(FindListDialog(kIdCondChooser), nullptr);
    EXPECT_NE(FindListDialog(kIdKeyCondDialog), nullptr);
    cCond cond;
    cond.m_cKind = kCondDistance;
    cond.m_nValue = 12;
    std::string row;
    // The formatter chosen by 18 writes its row as CP932 text, hence the conversion before
    // comparing.
    ListRowText<cCond>(18)(row, 0, cond);
    EXPECT_EQ(platform::Cp932ToUtf8(row), "距離条件 ： 主人公 が 横 12 以内");
}

TEST_F(AppStartupTest, TheCommandEditorServesTheCommandLists) {
    TempDir dir;
    fixture::WriteProject();
    ASSERT_EQ(RunEditor(), 5);
    EXPECT_NE(FindListDialog(kIdCommandPicker), nullptr);
    EXPECT_NE(FindListDialog(kIdItemCommandPicker), nullptr);
    cEdCmd wait;
    wait.m_cCmdKind = 1;
    wait.m_nTime = 60;
    std::string row;
    ListRowText<cEdCmd>(22)(row, 0, wait);
    EXPECT_EQ(platform::Cp932ToUtf8(row), "60 ◆ ウエイト ◆");
    cEdCmd change;
    change.m_cItemCmd = 1;
    change.m_cCmdKind = 1;
    // The same command kind 1 reads as フローの変更 instead of ウエイト once m_cItemCmd is set and formatter
    // 24 is used.
    ListRowText<cEdCmd>(24)(row, 0, change);
    EXPECT_EQ(platform::Cp932ToUtf8(row), "0 ◆ フローの変更 ◆");
}

// "フローの変更" reaches the flow page through the opener the start-up
// installs.
TEST_F(AppStartupTest, TheFlowChangeCommandOpensTheFlowPage) {
    TempDir dir;
    fixture::WriteProject();
    ASSERT_EQ(RunEditor(), 5);
    cEdCmd change;
    change.m_cItemCmd = 1;
    change.m_cCmdKind = 1;
    change.m_vnParam = {0, 0};
    cCtrlButton list;
    CmdEditContext ctx;
    ctx.command = &change;
    ctx.ownerList = &list;
    std::string caption;
    // Scripts run in order on the dialogs that open: the first clicks 1179 then 1000 in the
    // command dialog, the second records the caption of the dialog that follows and closes it with
    // 1000.
    platform::AddDialogScript([](HWND h) {
        platform::UserClick(GetDlgItem(h, 1179));
        platform::UserClick(GetDlgItem(h, 1000));
    });
    platform::AddDialogScript([&caption](HWND h) {
        char text[64] = {};
        GetWindowTextA(h, text, sizeof text);
        caption = platform::Cp932ToUtf8(text);
        platform::UserClick(GetDlgItem(h, 1000));
    });
    EXPECT_EQ(OpenCommandDialog(nullptr, 217, nullptr, ctx, nullptr), 1);
    EXPECT_EQ(caption, "フローデータ");
    // Confirming the flow page adds one entry to the command's flow list.
    EXPECT_EQ(change.m_vFlow.size(), 1u);
}

// A second editor asks first; No leaves at once, Yes runs without taking the
// lock from the first one.
TEST_F(AppStartupTest, ASecondEditorAsksAndRunsOnlyWhenTold) {
    struct Case {
        int answer;
        int exitCode;
    } cases[] = {{IDNO, kExitNormal}, {IDYES, 5}};
    for (const auto& c : cases) {
        TempDir dir;
        ResetEditorState();
        fixture::WriteProject();
        // Holding the editor's lock in the test makes the start find an editor already running.
        platform::InstanceLock first(platform::UserLockPath(kEditorMutexName));
        ASSERT_TRUE(first.TryAcquire());
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({c.answer});
        EXPECT_EQ(RunEditor(), c.exitCode) << c.answer;
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].caption, "二重起動");
        EXPECT_EQ(boxes[0].text, "既に起動しています。\n二重起動しますか？  ※非推奨。データの上書き保存に注意！\n");
        EXPECT_EQ(boxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
        // The second editor, even when it runs, leaves the lock with its holder.
        EXPECT_TRUE(first.Held());
        DestroyEditorWindows();
        UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
        engine::ResetLogsForTest();
    }
    // Without another one nothing is asked.
    TempDir dir;
    ResetEditorState();
    fixture::WriteProject();
    platform::ClearShownMessageBoxes();
    EXPECT_EQ(RunEditor(), 5);
    EXPECT_TRUE(BoxTexts().empty());
}

// The application window cannot be made: the out-of-memory stop, and the
// start-up goes no further (no stage window, nothing saved).
TEST_F(AppStartupTest, MemoryErrorStopsTheStartUpThere) {
    TempDir dir;
    fixture::WriteProject();
    // AppStartup is called without WinMain here, so the report log is opened by hand first.
    ASSERT_TRUE(ReportInit((fs::current_path() / "Report_Editor.txt").c_str()));
    // The class is not registered: the window cannot be made.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(AppStartup());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"メモリが不足しています！"});
    // The memory stop raises StopFlag, which is why the shut-down below writes no settings.
    EXPECT_EQ(StopFlag.load(), 1);
    EXPECT_EQ(StageWindow, nullptr);
    EXPECT_FALSE(StartupComplete);
    AppShutdown();
    EXPECT_FALSE(fs::exists("e_data/EditConfig.dat"));
}

// After a normal run the settings and the names are written; the last
// stage is remembered.
TEST_F(AppStartupTest, ShutDownSavesTheSettingsUnlessStopped) {
    struct Case {
        bool stop;
        bool saved;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        TempDir dir;
        ResetEditorState();
        fixture::Options o;
        o.dataStages = {921};
        fixture::WriteProject(o);
        cEditConfig config;
        config.m_strLastStage = "data\\brek\\Default.brek_921";
        fs::create_directories("e_data");
        // The remembered stage has to exist in data (921 is among the stages written) for the
        // start to reopen it.
        ASSERT_TRUE(config.Save("e_data/EditConfig.dat"));
        fs::remove("data/GValInfo.dat");
        std::vector<cEdValInfo> names(3);
        ASSERT_TRUE(SaveGValInfo(names, "data/GValInfo.dat"));
        const auto namesBefore = ReadBytes("data/GValInfo.dat");
        ASSERT_TRUE(cEditorAppWindow::RegisterWindowClass(nullptr));
        ASSERT_TRUE(AppStartup());
        EXPECT_EQ(StageEditState.m_bStageOpen, 1);
        EXPECT_EQ(StageEditState.m_strPath, "data\\brek\\Default.brek_921");
        fs::remove("e_data/EditConfig.dat");
        // With StopFlag raised the shut-down leaves both the settings and the names file as they
        // were.
        if (c.stop) StopFlag.store(1);
        AppShutdown();
        EXPECT_EQ(fs::exists("e_data/EditConfig.dat"), c.saved) << c.stop;
        // 1000 names written back, or the file left as it was.
        EXPECT_EQ(ReadBytes("data/GValInfo.dat") != namesBefore, c.saved) << c.stop;
        if (c.saved) {
            cEditConfig after;
            ASSERT_TRUE(after.Load("e_data/EditConfig.dat"));
            EXPECT_EQ(after.m_strLastStage, "data\\brek\\Default.brek_921");
        }
        DestroyEditorWindows();
        UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
    }
}

TEST_F(AppStartupTest, AMissingLastStageLeavesAnEmptyStage) {
    TempDir dir;
    fixture::Options o;
    o.dataStages = {921};
    fixture::WriteProject(o);
    struct Case {
        std::string path;
        bool open;
    } cases[] = {
        {"data\\brek\\Default.brek_921", true},
        {"data\\brek\\gone.brek_921", false},
        {"", false},
        {"..\\elsewhere.brek_921", false},
    };
    for (const auto& c : cases) {
        CurrentStage.m_nUndoDepth = 3;
        // An existing stage opens; a missing file, an empty path or a path leading out with "..\\"
        // each leave a new 32 by 32 stage and no path.
        EXPECT_EQ(ReopenLastStage(c.path), c.open) << c.path;
        EXPECT_EQ(StageEditState.m_bStageOpen, c.open ? 1 : 0) << c.path;
        EXPECT_EQ(StageEditState.m_strPath, c.open ? c.path : "") << c.path;
        if (!c.open) {
            EXPECT_EQ(CurrentStage.m_nWidth, 32) << c.path;
            EXPECT_EQ(CurrentStage.m_nHeight, 32) << c.path;
        }
    }
}

// The loop: accelerators of the active window become commands before the
// window sees the key; other messages are dispatched; the quit code is
// returned.
std::vector<std::string> g_seen;
// Records only the messages the loop test checks, so their order shows what the loop did.
LRESULT LoopProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) g_seen.push_back("command " + std::to_string(LOWORD(w)));
    if (m == WM_KEYDOWN) g_seen.push_back("key " + std::to_string(w));
    if (m == WM_USER + 5) g_seen.push_back("user");
    return DefWindowProc(h, m, w, l);
}

class RefreshCounter : public cWindow {
public:
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(AppStartupTest, TheLoopPreTranslatesAcceleratorsAndReturnsTheQuitCode) {
    TempDir dir;
    g_seen.clear();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &LoopProc;
    wc.lpszClassName = "LoopTestWindow";
    RegisterClassExA(&wc);
    HWND hwnd = CreateWindowExA(0, "LoopTestWindow", "loop", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
    RefreshCounter window;
    window.hWnd = hwnd;
    ACCEL keys[] = {{FVIRTKEY, VK_F5, 700}};
    HACCEL table = CreateAcceleratorTableA(keys, 1);
    window.accelerators.push_back(new AccelEntry{table, hwnd});  // the window deletes it
    // The loop looks up the active window's accelerators through WindowManager, so the window is
    // listed here.
    WindowManager.windows.push_back(&window);
    SetActiveWindow(hwnd);

    PostMessage(hwnd, WM_KEYDOWN, VK_F5, 0);
    PostMessage(hwnd, WM_KEYDOWN, 'A', 0);
    PostMessage(hwnd, WM_USER + 5, 0, 0);
    PostQuitMessage(9);
    EXPECT_EQ(RunMessageLoop(), 9);
    // The F5 key is turned into command 700 and never arrives as a key message, while 'A' (65),
    // having no accelerator, does.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"command 700", "key 65", "user"}));
    // Not started: the shut-down wrote nothing.
    EXPECT_FALSE(fs::exists("e_data/EditConfig.dat"));
    // The counter window is local, so it is taken out before it goes out of scope.
    WindowManager.windows.clear();
    DestroyAcceleratorTable(table);
    DestroyWindow(hwnd);
    UnregisterClassA("LoopTestWindow", nullptr);
}

// Idle ticks run while the editor is active and nothing waits; a desktop
// switched to 640 x 480 stops them until the editor is activated again.
TEST_F(AppStartupTest, IdleTicksRefreshTheWindowsUnlessTheDesktopIsGameSized) {
    struct Case {
        int width, height;
        int ticks, refreshes, activeAfter;
    } cases[] = {{1920, 1080, 1, 1, 1}, {640, 480, 0, 0, 0}, {640, 400, 1, 1, 1}};
    for (const auto& c : cases) {
        TempDir dir;
        ResetEditorState();
        fixture::WriteProject();
        ASSERT_TRUE(cEditorAppWindow::RegisterWindowClass(nullptr));
        ASSERT_TRUE(AppStartup());
        RefreshCounter counter;
        WindowManager.windows.push_back(&counter);
        platform::SetHeadlessScreenSize(c.width, c.height);
        ActiveFlag = 1;
        const int ticksBefore = IdleTickCount;
        // The idle tick waits for a message: one comes from another thread.
        const DWORD ui = GetCurrentThreadId();
        // IdleTick waits for a message, so another thread posts one after 50 ms to end the wait.
        std::thread poster([ui] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            PostThreadMessage(ui, WM_USER + 9, 0, 0);
        });
        EXPECT_TRUE(IdleTick());
        poster.join();
        EXPECT_EQ(IdleTickCount - ticksBefore, c.ticks) << c.width;
        EXPECT_EQ(counter.refreshes, c.refreshes) << c.width;
        EXPECT_EQ(ActiveFlag, c.activeAfter) << c.width;
        WindowManager.windows.remove(&counter);
        StopFlag.store(1);  // nothing to save
        AppShutdown();
        DestroyEditorWindows();
        UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
    }
}

}  // namespace

namespace {

// A stored sheet scale is reused when it was measured on this system with
// this font; rates a damaged file could hold are measured again.
TEST_F(AppStartupTest, StoredSheetRatesAreReusedOnlyWhenUsable) {
    struct Case {
        double rateX, rateY;
        double expectX, expectY;
    } cases[] = {
        {0.5, 2.0, 0.5, 2.0},
        {std::nan(""), 1.0, 1.0, 1.0},
        {1.0, INFINITY, 1.0, 1.0},
        {0.1, 1.0, 1.0, 1.0},
        {1.0, 4.5, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rateX) + " " + std::to_string(c.rateY));
        TempDir dir;
        ResetEditorState();
        fixture::WriteProject();
        fs::create_directories("e_data");
        cSheetSize stored;
        int major = 0, minor = 0;
        // The stored record is given this system's version and icon title font, so only the rates
        // decide whether it is reused.
        GetOSName(nullptr, &major, &minor);
        LOGFONTA font;
        SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
        stored.m_dRateX = c.rateX;
        stored.m_dRateY = c.rateY;
        stored.m_nWinMajor = major;
        stored.m_nWinMinor = minor;
        stored.m_strFontFace = font.lfFaceName;
        stored.m_nFontWidth = font.lfWidth;
        stored.m_nFontHeight = font.lfHeight;
        ASSERT_TRUE(stored.Save("e_data/SheetSize.dat"));
        ASSERT_TRUE(cEditorAppWindow::RegisterWindowClass(nullptr));
        ASSERT_TRUE(AppStartup());
        EXPECT_EQ(DialogSheetScaleX, c.expectX);
        EXPECT_EQ(DialogSheetScaleY, c.expectY);
        cSheetSize after;
        ASSERT_TRUE(after.Load("e_data/SheetSize.dat"));
        // Rejected rates are also rewritten in the file with the measured values.
        EXPECT_EQ(after.m_dRateX, c.expectX);
        EXPECT_EQ(after.m_dRateY, c.expectY);
        DestroyEditorWindows();
        UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
        // The scales are global, so they are set back to 1.0 before the next case starts.
        DialogSheetScaleX = DialogSheetScaleY = 1.0;
    }
}

}  // namespace
