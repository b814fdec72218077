// The editor as one program, driven only through the messages that a user's
// clicks and keys produce: started on a project folder without data, a
// stage made and filled through the menus, the palettes, the record sheets
// and the mouse on the stage view, saved with Ctrl+S and test-played with
// F5 by the real game player under a scripted input. The files are then
// read back with the game's own readers.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/database_opener.h"
#include "editor/app/editor_app_window.h"
#include "editor/app/palette_window.h"
#include "editor/app/palette_window_resources.h"
#include "editor/app/record_sheet_seam.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/stage_settings_pages.h"
#include "editor/app/stage_settings_sheet.h"
#include "editor/app/system_page.h"
#include "editor/app/system_settings.h"
#include "editor/app/test_play.h"
#include "editor/database/chara_page1.h"
#include "editor/database/chara_page2.h"
#include "editor/database/chara_page4.h"
#include "editor/database/item_page2.h"
#include "editor/database/record_data_sheets.h"
#include "editor/dialogs/ed_dialog.h"
#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/flow/movement_dialogs.h"
#include "editor/flow/wait_turn_jump_dialogs.h"
#include "engine/core/app_flags.h"
#include "engine/core/log.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"
#include "game/records/system_data.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/dialog.h"
#include "platform/win/menus.h"
#include "platform/win/message_box.h"
#include "platform/win/property_sheet.h"
#include "platform/win/user_input.h"
#include "platform/win/window_core.h"
#include "support/slow_build.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace stage_editor;
namespace pw = palette_window;

std::string J(const char* utf8) { return platform::Utf8ToCp932(utf8); }

std::string Caption(HWND h) {
    char caption[64] = {};
    GetWindowTextA(h, caption, sizeof caption);
    return platform::Cp932ToUtf8(caption);
}

// The loop's pass over waiting messages, accelerators first.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (WindowManager.PreTranslate(&m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Pumps until done holds, at most the given seconds of a plain build.
bool PumpUntil(const std::function<bool()>& done, int seconds) {
    const auto until = std::chrono::steady_clock::now() + testing_support::Scaled(std::chrono::seconds(seconds));
    while (std::chrono::steady_clock::now() < until) {
        Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Pump();
    return done();
}

void Type(HWND dialog, int id, const std::string& cp932) {
    HWND edit = GetDlgItem(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    platform::UserFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    platform::UserTypeText(edit, cp932);
}
void Click(HWND dialog, int id) { platform::UserClick(GetDlgItem(dialog, id)); }
void Pick(HWND dialog, int id, int position) { platform::UserSelect(GetDlgItem(dialog, id), position); }

// A key pressed and released on a window, through the loop (and so through
// the accelerator tables), with Ctrl held when asked.
void PressKey(HWND window, int vk, bool ctrl = false) {
    if (ctrl) platform::SetKeyDown(VK_CONTROL, true);
    platform::SetKeyDown(vk, true);
    PostMessage(window, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
    Pump();
    platform::SetKeyDown(vk, false);
    PostMessage(window, WM_KEYUP, static_cast<WPARAM>(vk), 0);
    if (ctrl) platform::SetKeyDown(VK_CONTROL, false);
    Pump();
}

cStageEditorWindow& Stage() { return *StageWindow; }
HWND StageWnd() { return StageWindow->hWnd; }
void Command(WORD id) {
    PostMessage(StageWnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
}

cPaletteWindow* Palette(int kind) { return cPaletteWindow::OfSlot(Stage(), 0, kind); }

void PointAt(cPaletteWindow* p, int index) {
    POINT at{p->view.left + (index % 8) * 32 + 5, p->view.top + (index / 8 - p->ScrollTop()) * 32 + 5};
    ClientToScreen(p->hWnd, &at);
    platform::SetCursorScreenPos(at.x, at.y);
}

// A left click on a palette entry: it becomes the pattern.
void ClickEntry(cPaletteWindow* p, int index) {
    PointAt(p, index);
    platform::SetKeyDown(VK_LBUTTON, true);
    SendMessage(p->hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    platform::SetKeyDown(VK_LBUTTON, false);
    SendMessage(p->hWnd, WM_LBUTTONUP, 0, 0);
    Pump();
}

// A right click on a palette entry; in menu mode the entry menu answers
// with choice.
void RightClickEntry(cPaletteWindow* p, int index, UINT choice = 0) {
    SetActiveWindow(p->hWnd);
    PointAt(p, index);
    platform::ScriptPopupMenu({choice});
    SendMessage(p->hWnd, WM_MOUSEMOVE, 0, 0);
    platform::SetKeyDown(VK_RBUTTON, true);
    SendMessage(p->hWnd, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    platform::SetKeyDown(VK_RBUTTON, false);
    SendMessage(p->hWnd, WM_RBUTTONUP, 0, 0);
    Pump();
    platform::ScriptPopupMenu({});
}

void PaletteButton(cPaletteWindow* p, WORD id) {
    PostMessage(p->hWnd, WM_COMMAND, id, 0);
    Pump();
}

// A new entry at the end of a common palette, through the entry menu.
int NewEntry(int kind) {
    cPaletteWindow* p = Palette(kind);
    PaletteButton(p, pw::kCmdRightMenu);
    const int before = p->Count();
    RightClickEntry(p, 0, pw::kCmdEntryNewAtEnd);
    EXPECT_EQ(p->Count(), before + 1);
    PaletteButton(p, pw::kCmdRightEdit);
    return before;
}

// The cursor over a cell of the stage view as it is scrolled, then the
// message with the buttons held.
void StageMouse(UINT msg, int column, int row, WPARAM buttons) {
    const int x = (column - Stage().ScrollColumn()) * 32 + 8;
    const int y = (row - Stage().ScrollRow()) * 32 + 8;
    POINT p{Stage().view.left + x, Stage().view.top + y};
    ClientToScreen(StageWnd(), &p);
    platform::SetCursorScreenPos(p.x, p.y);
    platform::SetKeyDown(VK_LBUTTON, (buttons & MK_LBUTTON) != 0);
    SendMessage(StageWnd(), msg, buttons, MAKELPARAM(x, y));
}
void StageClick(int column, int row) {
    StageMouse(WM_LBUTTONDOWN, column, row, MK_LBUTTON);
    StageMouse(WM_LBUTTONUP, column, row, 0);
    Pump();
}
void StageDrag(int fromColumn, int fromRow, int toColumn, int toRow) {
    StageMouse(WM_LBUTTONDOWN, fromColumn, fromRow, MK_LBUTTON);
    StageMouse(WM_MOUSEMOVE, toColumn, toRow, MK_LBUTTON);
    StageMouse(WM_LBUTTONUP, toColumn, toRow, 0);
    Pump();
}
// Columns the view shows whole.
int ViewColumns() { return Stage().view.width / 32; }
void ScrollTo(int column) {
    platform::UserScroll(Stage().hScroll.hWnd, SB_THUMBTRACK, column);
    Pump();
}

cDatabaseOpener& Opener() { return *dynamic_cast<cDatabaseOpener*>(InstalledRecordSheetOpener()); }

// A record sheet's page shown as the user's tab choice does.
template <class Sheet>
HWND SheetPage(Sheet& sheet, int index) {
    SendMessage(sheet.hSheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    Pump();
    return sheet.Page(index)->hWnd;
}
void SheetOk(HWND sheet) {
    Click(sheet, IDOK);
    Pump();
}

std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

const cEdChara& CharaAt(const cStageData& s, int x, int y) {
    return s.m_vChara[static_cast<std::size_t>((y << s.m_nPitchShift) + x)];
}
const cEdBlock& BlockAt(const cStageData& s, int x, int y) {
    return s.m_vBlock[static_cast<std::size_t>((y << s.m_nPitchShift) + x)];
}
const cEdItem& ItemAt(const cStageData& s, int x, int y) {
    return s.m_vItem[static_cast<std::size_t>((y << s.m_nPitchShift) + x)];
}


// On the flow page: a key condition "held since 1 frame or more" on the
// key (its index in the condition), and the flow repeated while held.
void HoldKeyCondition(HWND page4, int key) {
    platform::AddDialogScript([key](HWND h) {
        EXPECT_EQ(Caption(h), "キー条件");
        Pick(h, key_cond::kKeyCombos[key], 1);
        Click(h, key_cond::kAnyTime);
        Click(h, kIdEdOk);
    });
    Click(page4, cCharaPage4::kKeyInsert);
    Click(page4, cCharaPage4::kKeyRepeat);
}

// On the flow page: a "直線移動" picked and set in its dialog (direction
// 2 left, 3 right; time and speed typed when given).
void InsertStraightMove(HWND page4, int direction, const char* time, const char* speed) {
    platform::AddDialogScript([](HWND h) { Click(h, PickerButtonId(2)); });
    platform::AddDialogScript([=](HWND h) {
        EXPECT_EQ(Caption(h), "直線移動");
        Pick(h, kIdMoveDirMode, 0);
        Pick(h, kIdMoveDir, direction);
        if (time) {
            Pick(h, kIdMoveSetting, 0);
            Type(h, kIdCmdTime, time);
            Type(h, kIdMoveSpeed, speed);
        }
        Click(h, kIdEdOk);
    });
    Click(page4, cCharaPage4::kCmdInsert);
}

class AuthorPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The project folder as it comes: pictures, sounds and the factory
        // data in "default", but no "data" and no editor settings.
        fs::copy(TESSALY_DEMO_DIR, fs::path(dir_.Path()), fs::copy_options::recursive);
        for (const char* gone : {"data", "e_data", "user_data"}) fs::remove_all(fs::path(dir_.Path()) / gone);
        platform::SetHeadlessScreenSize(1920, 1080);
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({});
        platform::ClearDialogScripts();
        platform::ReleaseAllKeys();
        StopFlag.store(0);
    }
    void TearDown() override {
        const int child = TestPlayLink.Child();
        TestPlayLink.Stop();
        TestPlayLink.programFolder.clear();
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        unsetenv("TESSALY_INPUT_SCRIPT");
        unsetenv("TESSALY_FRAME_LOG");
        if (RecordSheetOpener* opener = InstalledRecordSheetOpener()) opener->CloseAll();
        AppWindow.DestroyStageWindow();
        if (AppWindowHandle && IsWindow(AppWindowHandle)) DestroyWindow(AppWindowHandle);
        AppWindowHandle = nullptr;
        MainWindow = nullptr;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        UnregisterClassA(cEditorAppWindow::kClassName, nullptr);
        platform::ScriptMessageBoxAnswers({});
        platform::ClearDialogScripts();
        platform::ReleaseAllKeys();
        engine::ResetLogsForTest();
        TestPlayFlag = 0;
        ActiveFlag = 0;
    }

    testing_support::TempDir dir_;
};

TEST_F(AuthorPathTest, AStageMadeThroughTheWindowsIsClearedInTestPlay) {
    // 1. The editor starts on the folder and makes the data from "default"
    //    once the user agrees.
    platform::ScriptMessageBoxAnswers({IDYES});
    ASSERT_TRUE(cEditorAppWindow::RegisterWindowClass(nullptr));
    ASSERT_TRUE(AppStartup());
    ASSERT_TRUE(TestPlayLink.Listen(AppWindowHandle));
    TestPlayLink.programFolder = TESSALY_GAME_FOLDER;
    ActiveFlag = 1;
    {
        const auto boxes = platform::ShownMessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].text, "データが存在しません！デフォルトデータを作成しますか？\n");
    }
    for (const char* made : {"data/System.dat", "data/CommonPalette.vazed", "data/PrjOption.dat", "data/WorldMap.dat"})
        EXPECT_TRUE(fs::exists(made)) << made;
    ASSERT_NE(StageWindow, nullptr);
    EXPECT_EQ(StageEditState.m_bStageOpen, 0);
    platform::ClearShownMessageBoxes();

    // 2. "ステージの新規作成" with the editor's default stage, then
    //    "ステージの設定": 40 x 15 cells, a time limit of 120, BGM 1.
    platform::AddDialogScript([](HWND dlg) {
        EXPECT_EQ(Caption(dlg), "ステージの新規作成");
        Click(dlg, 1000);
    });
    Command(kCmdNew);
    ASSERT_EQ(StageEditState.m_bStageOpen, 1);
    Command(kCmdStageSettings);
    ASSERT_NE(Stage().stageSettings, nullptr);
    {
        cStageSettingsSheet& sheet = *Stage().stageSettings;
        HWND basic = sheet.basicPage->hWnd;
        Type(basic, cStageBasicPage::kWidth, "40");
        Type(basic, cStageBasicPage::kHeight, "15");
        Click(basic, cStageBasicPage::kTimeLimitOn);
        Type(basic, cStageBasicPage::kTimeLimit, "120");
        const int bgms = static_cast<int>(SendDlgItemMessageA(basic, cStageBasicPage::kBgm, CB_GETCOUNT, 0, 0));
        ASSERT_GE(bgms, 2) << "the factory database offers a BGM";
        Pick(basic, cStageBasicPage::kBgm, 1);
        SheetOk(sheet.hSheet);
    }
    ASSERT_EQ(Stage().stageSettings, nullptr);
    ASSERT_EQ(CurrentStage.m_nWidth, 40);
    ASSERT_EQ(CurrentStage.m_nHeight, 15);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << platform::ShownMessageBoxes().back().text;

    // 3. A block entry; the rectangle pen lays the floor along row 13 and
    //    the wall at column 20 (rows 6 to 10: a gap above the floor).
    Command(kCmdBlockLayer);
    const int block = NewEntry(0);
    ASSERT_GE(block, 1);
    ClickEntry(Palette(0), block);
    PaletteButton(Palette(0), pw::kCmdPenRect);
    // The view shows 20 columns and every row: the right half is reached
    // through the scroll bar.
    ASSERT_EQ(ViewColumns(), 20);
    ASSERT_GE(Stage().view.height / 32, 15);
    StageDrag(0, 13, 19, 13);
    ScrollTo(20);
    ASSERT_EQ(Stage().ScrollColumn(), 20);
    StageDrag(20, 13, 39, 13);
    StageDrag(20, 6, 20, 10);
    ScrollTo(0);

    // 4. The player: a character entry made a player on the first page of
    //    "キャラデータ", with two flows on the fourth: Z held jumps, → held
    //    walks right 4 dots a frame. Placed at (2, 12) with the normal pen.
    Command(kCmdCharaLayer);
    const int player = NewEntry(1);
    ASSERT_GE(player, 1);
    RightClickEntry(Palette(1), player);
    ASSERT_NE(Opener().charaSheet, nullptr);
    {
        cCharaDataSheet& sheet = *Opener().charaSheet;
        HWND page1 = SheetPage(sheet, cCharaPage1::kIndex);
        Pick(page1, cCharaPage1::kControl, 0);
        HWND page4 = SheetPage(sheet, cCharaPage4::kIndex);
        HoldKeyCondition(page4, 11);  // Z
        platform::AddDialogScript([](HWND h) { Click(h, PickerButtonId(10)); });
        platform::AddDialogScript([](HWND h) {
            EXPECT_EQ(Caption(h), "ジャンプ");
            Click(h, kIdEdOk);
        });
        Click(page4, cCharaPage4::kCmdInsert);
        Click(page4, cCharaPage4::kFlowInsert);
        HoldKeyCondition(page4, 2);  // →
        InsertStraightMove(page4, 3, "1", "40");
        SheetOk(sheet.hSheet);
    }
    ClickEntry(Palette(1), player);
    PaletteButton(Palette(1), pw::kCmdPenNormal);
    StageClick(2, 12);

    // The enemy: graphic 2 on "グラフィック", and in its flow "常時" a
    // "直線移動" to the left picked through the command picker.
    const int enemy = NewEntry(1);
    ASSERT_EQ(enemy, player + 1);
    RightClickEntry(Palette(1), enemy);
    ASSERT_NE(Opener().charaSheet, nullptr);
    {
        cCharaDataSheet& sheet = *Opener().charaSheet;
        HWND page2 = SheetPage(sheet, cCharaPage2::kIndex);
        Type(page2, cCharaPage2::kGraphicNo, "2");
        HWND page4 = SheetPage(sheet, cCharaPage4::kIndex);
        EXPECT_EQ(SendDlgItemMessageA(page4, cCharaPage4::kTiming, CB_GETCURSEL, 0, 0), 0);
        InsertStraightMove(page4, 2, nullptr, nullptr);
        SheetOk(sheet.hSheet);
    }
    ClickEntry(Palette(1), enemy);
    StageClick(15, 12);

    // 5. An item whose command list holds "ステージクリア", at (35, 12).
    Command(kCmdItemLayer);
    const int item = NewEntry(2);
    ASSERT_GE(item, 1);
    RightClickEntry(Palette(2), item);
    ASSERT_NE(Opener().itemSheet, nullptr);
    {
        cItemDataSheet& sheet = *Opener().itemSheet;
        HWND page2 = SheetPage(sheet, cItemPage2::kIndex);
        platform::AddDialogScript([](HWND h) { Click(h, PickerButtonId(2)); });
        platform::AddDialogScript([](HWND h) {
            EXPECT_EQ(Caption(h), "ステージクリア");
            Click(h, kIdEdOk);
        });
        Click(page2, cItemPage2::kInsert);
        SheetOk(sheet.hSheet);
    }
    ClickEntry(Palette(2), item);
    PaletteButton(Palette(2), pw::kCmdPenNormal);
    ScrollTo(20);
    StageClick(35, 12);
    ScrollTo(0);

    // 6. "システムの設定": the title, and five lives in the story mode.
    Command(kCmdSystemSettings);
    ASSERT_NE(SystemSettingsSheet(), nullptr);
    {
        cSystemSettingsSheet& sheet = *SystemSettingsSheet();
        HWND page1 = SheetPage(sheet, 0);
        Type(page1, 1317, J("はじめての冒険"));
        HWND page2 = SheetPage(sheet, 1);
        Type(page2, 1321, "5");
        SheetOk(sheet.hSheet);
    }
    EXPECT_EQ(SystemSettingsSheet(), nullptr);

    // Ctrl+S: the new stage asks for its file name.
    platform::ScriptFileDialog({"data\\brek\\Mine.brek_921"});
    PressKey(StageWnd(), 'S', true);
    ASSERT_EQ(StageEditState.m_strPath, "data\\brek\\Mine.brek_921");
    EXPECT_EQ(StageEditState.m_bStageModified, 0);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << platform::ShownMessageBoxes().back().text;

    // What Ctrl+S and the system sheet wrote, read with the game's readers.
    cStageData stage;
    ASSERT_EQ(stage.Load("data/brek/Mine.brek_921"), 1);
    EXPECT_EQ(stage.m_nWidth, 40);
    EXPECT_EQ(stage.m_nHeight, 15);
    EXPECT_EQ(stage.m_bTimeLimit, 1);
    EXPECT_EQ(stage.m_nTimeLimit, 120);
    EXPECT_EQ(stage.m_nBgm, 1);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(BlockAt(stage, x, 13).m_nGraphicNo, 1) << x;
    for (int y = 0; y < 13; ++y)
        EXPECT_EQ(BlockAt(stage, 20, y).m_nGraphicNo, y >= 6 && y <= 10 ? 1 : 0) << y;
    const cEdChara& hero = CharaAt(stage, 2, 12);
    EXPECT_EQ(hero.m_cControl, 0);
    ASSERT_EQ(hero.m_vFlow.size(), 2u);
    ASSERT_EQ(hero.m_vFlow[0].m_vKeyCond.size(), 1u);
    EXPECT_EQ(hero.m_vFlow[0].m_vKeyCond[0].m_vcKey[2], 1);
    EXPECT_EQ(hero.m_vFlow[0].m_cKeyRepeat, 1);
    ASSERT_EQ(hero.m_vFlow[0].m_vCmd.size(), 1u);
    EXPECT_EQ(hero.m_vFlow[0].m_vCmd[0].m_cCmdKind, 2);
    EXPECT_EQ(hero.m_vFlow[0].m_vCmd[0].m_pMove->m_cDir, 3);
    EXPECT_EQ(hero.m_vFlow[0].m_vCmd[0].m_pMove->m_nSpeed, 40);
    ASSERT_EQ(hero.m_vFlow[1].m_vKeyCond.size(), 1u);
    EXPECT_EQ(hero.m_vFlow[1].m_vKeyCond[0].m_vcKey[11], 1);
    ASSERT_EQ(hero.m_vFlow[1].m_vCmd.size(), 1u);
    EXPECT_EQ(hero.m_vFlow[1].m_vCmd[0].m_cCmdKind, 10);
    EXPECT_EQ(CharaAt(stage, 15, 12).m_cControl, 1);
    EXPECT_EQ(CharaAt(stage, 15, 12).m_nGraphicNo, 2);
    ASSERT_EQ(CharaAt(stage, 15, 12).m_vFlow.size(), 1u);
    ASSERT_EQ(CharaAt(stage, 15, 12).m_vFlow[0].m_vCmd.size(), 1u);
    EXPECT_EQ(CharaAt(stage, 15, 12).m_vFlow[0].m_cTrigger, 0);
    EXPECT_EQ(CharaAt(stage, 15, 12).m_vFlow[0].m_vCmd[0].m_cCmdKind, 2);
    EXPECT_EQ(CharaAt(stage, 15, 12).m_vFlow[0].m_vCmd[0].m_pMove->m_cDir, 2);
    ASSERT_EQ(ItemAt(stage, 35, 12).m_vCmd.size(), 1u);
    EXPECT_EQ(ItemAt(stage, 35, 12).m_vCmd[0].m_cItemCmd, 1);
    EXPECT_EQ(ItemAt(stage, 35, 12).m_vCmd[0].m_cCmdKind, 2);

    cPaletteData palette;
    ASSERT_EQ(palette.Load("data/CommonPalette.vazed"), 1);
    ASSERT_EQ(palette.m_vBlock.size(), static_cast<std::size_t>(block) + 1);
    ASSERT_EQ(palette.m_vChara.size(), static_cast<std::size_t>(enemy) + 1);
    ASSERT_EQ(palette.m_vItem.size(), static_cast<std::size_t>(item) + 1);
    EXPECT_EQ(palette.m_vBlock[static_cast<std::size_t>(block)].m_cBlockType, 1);
    EXPECT_EQ(palette.m_vChara[static_cast<std::size_t>(player)].m_cControl, 0);
    EXPECT_EQ(palette.m_vChara[static_cast<std::size_t>(enemy)].m_cControl, 1);
    EXPECT_EQ(palette.m_vChara[static_cast<std::size_t>(enemy)].m_nGraphicNo, 2);
    ASSERT_EQ(palette.m_vItem[static_cast<std::size_t>(item)].m_vCmd.size(), 1u);

    cSystemData system;
    ASSERT_EQ(system.Load("data/System.dat"), 1);
    EXPECT_EQ(system.m_strTitle, J("はじめての冒険"));
    ASSERT_FALSE(system.m_vLives.empty());
    EXPECT_EQ(system.m_vLives[0], 5);

    const auto savedStage = testing_support::ReadBytes("data/brek/Mine.brek_921");
    const auto savedPalette = testing_support::ReadBytes("data/CommonPalette.vazed");

    // 7. F5: the game player on the stage, walking right, jumping the enemy,
    //    taking the item. Its frame log tells what happened.
    const fs::path log = fs::absolute("frames.txt");
    setenv("TESSALY_FRAME_LOG", log.c_str(), 1);
    setenv("TESSALY_INPUT_SCRIPT", "R*55 RZ*15 R*900", 1);
    constexpr std::size_t kScriptFrames = 55 + 15 + 900;
    const std::size_t undoSlots = StageEditState.m_vUndoMask.size();
    ASSERT_GT(undoSlots, 0u);
    PressKey(StageWnd(), VK_F5);
    const int child = TestPlayLink.Child();
    ASSERT_GT(child, 0) << (platform::ShownMessageBoxes().empty() ? "" : platform::ShownMessageBoxes().back().text);
    EXPECT_EQ(TestPlayFlag, 1);
    // The stage was saved and the history freed for the player's run.
    EXPECT_EQ(StageEditState.m_vUndoMask.size(), 0u);
    struct Frame {
        int state = 0;
        double playerX = 0, playerY = 0;
        std::vector<double> othersX;
    };
    auto frames = [&] {
        std::vector<Frame> out;
        for (const std::string& line : Lines(log)) {
            std::istringstream in(line);
            Frame f;
            int number = 0, result = 0;
            std::string tag;
            in >> number >> f.state >> result >> tag >> f.playerX >> f.playerY;
            double x = 0, y = 0;
            while (in >> tag >> x >> y) f.othersX.push_back(x);
            out.push_back(f);
        }
        return out;
    };
    // The stage clear (state 4 of stage play) is reached.
    auto cleared = [&] {
        for (const Frame& f : frames())
            if (f.state == 4) return true;
        return false;
    };
    // It comes within the scripted frames, however slowly they are drawn.
    ASSERT_TRUE(testing_support::WaitWhileFramesCome([&] { return frames().size(); }, kScriptFrames, cleared, Pump,
                                                     std::chrono::seconds(30)))
        << "no clear in " << frames().size() << " frames";
    // Test play waits on the clear; the player is closed as its window would
    // be, its end notice comes back and the editor builds its history again.
    kill(child, SIGTERM);
    ASSERT_TRUE(PumpUntil([] { return TestPlayFlag == 0; }, 20));
    EXPECT_FALSE(TestPlayLink.Last().ended);
    EXPECT_EQ(TestPlayLink.Last().dwData, 0u);
    EXPECT_EQ(StageEditState.m_vUndoMask.size(), undoSlots);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << platform::ShownMessageBoxes().back().text;

    // Positions are in dots with a margin of 10 cells around the stage: the
    // player starts at (2 + 10) * 32 + 8.5, the enemy at (15 + 10) * 32 + 8.5
    // and walks left a dot a frame.
    const std::vector<Frame> played = frames();
    ASSERT_GT(played.size(), 100u);
    EXPECT_DOUBLE_EQ(played[0].playerX, 392.5);
    for (std::size_t i = 0; i < 100; ++i) {
        ASSERT_EQ(played[i].othersX.size(), 1u) << i;
        EXPECT_DOUBLE_EQ(played[i].othersX[0], 808.5 - static_cast<double>(i)) << i;
    }
    // The player went over the enemy: higher than two cells above the floor
    // while passing it, and on to the item beyond the wall's gap.
    bool jumpedOver = false;
    std::size_t clearAt = 0;
    for (std::size_t i = 1; i < played.size(); ++i) {
        const Frame& a = played[i - 1];
        const Frame& b = played[i];
        if (a.playerX < a.othersX[0] && b.playerX >= b.othersX[0] && b.playerY < 712.0 - 64.0) jumpedOver = true;
        if (b.state == 4 && clearAt == 0) clearAt = i;
    }
    EXPECT_TRUE(jumpedOver);
    ASSERT_GT(clearAt, 0u);
    EXPECT_NEAR(played[clearAt].playerX, (35 + 10) * 32, 32);

    // Test play wrote the stage and the palette again, unchanged.
    EXPECT_EQ(testing_support::ReadBytes("data/brek/Mine.brek_921"), savedStage);
    EXPECT_EQ(testing_support::ReadBytes("data/CommonPalette.vazed"), savedPalette);

    AppShutdown();
}

}  // namespace
