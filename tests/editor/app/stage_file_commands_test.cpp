/*
 * Tests that drive the stage editor's file commands through the window fixture and check the
 * result on disk and in the shared editor state: opening (40074), saving with Ctrl+S or 40077,
 * save-as (40076), closing (40130), stage palette files (40083, 40084) and the save confirmation.
 * Each test sets the globals `CurrentStage`, `StageEditState`, `CommonPalette`, `PrjOption` and
 * `StopFlag`, then scripts the file dialog and message box answers, then creates the window and
 * issues a command. The scripted answers must be queued before the command that consumes them.
 * Loops call `window_.reset()` after each row so that the next `MakeWindow` starts from a fresh
 * window.
 */
#include <map>

#include "editor/model/stage_files.h"
#include "platform/sys/files.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

// A stage with a player and a few blocks, saved as a file of the project.
void WriteStage(const std::string& path, int width, int height, int block) {
    // Builds the stage in the global `CurrentStage`, because `Save` writes from that object and no
    // other is at hand.
    cStageData& stage = CurrentStage;
    stage.SetDefaults();
    ASSERT_TRUE(stage.SetSize(width, height, 0, 0));
    // Depth 2 is what the open test later expects as the size of the undo mask.
    stage.m_nUndoDepth = 2;
    stage.m_vBlock.Set(1, Block(block));
    stage.PlaceChara(2, Chara(3, 0));
    // `Save` returns 1 on success; a fatal assertion stops the helper before the stage is cleared.
    ASSERT_EQ(stage.Save(path.c_str()), 1);
    // Clears the stage after saving, so a test that opens the file can only see these values if
    // they come from disk.
    stage.SetDefaults();
}

// Adds an open helper to `StageWindowTest`, so each test can reach the state the open command
// leaves without repeating the dialog scripting.
class StageFileTest : public StageWindowTest {
protected:
    // The editor with A.brek_921 open, as the open command leaves it.
    void OpenThroughCommand(const std::string& path) {
        // The dialog answer must be queued before the command, because the command shows the
        // dialog synchronously.
        platform::ScriptFileDialog({path});
        Command(40074);
        ASSERT_EQ(StageEditState.m_bStageOpen, 1);
        ASSERT_EQ(StageEditState.m_strPath, path);
    }
};

TEST_F(StageFileTest, OpenLoadsTheStageAndAsksForTheRebuild) {
    WriteStage("data/brek/A.brek_921", 30, 20, 7);
    MakeWindow();
    OpenThroughCommand("data\\brek\\A.brek_921");
    auto request = platform::LastFileDialogRequest();
    EXPECT_FALSE(request.save);
    // The dialog title is compared after conversion from CP932, because the request holds it in
    // that encoding.
    EXPECT_EQ(platform::Cp932ToUtf8(request.title), "読み込むファイルの選択");
    // The open dialog starts in a folder with no trailing backslash, unlike the save dialog in the
    // old-version test.
    EXPECT_EQ(request.initialDir, "data\\brek");
    // Opening accepts any `brek_` suffix, while saving offers only `brek_921`.
    EXPECT_EQ(request.defaultExt, "brek_*");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].first, "StageFile ( *.brek_ )");
    EXPECT_EQ(request.filters[0].second, "*.brek_*");
    EXPECT_EQ(CurrentStage.m_nWidth, 30);
    EXPECT_EQ(CurrentStage.m_vBlock[1].m_nGraphicNo, 7);
    // The history is built for the stage's depth.
    EXPECT_EQ(StageEditState.m_vUndoMask.size(), 2u);
    EXPECT_EQ(StageEditState.m_bStageModified, 0);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    // The rebuild request is posted, not sent, so it shows up in `AppRequests` only after the
    // message queue is pumped.
    Pump();
    EXPECT_EQ(AppRequests(), std::vector<WPARAM>{1});
}

// Reports 64 MiB, that is 64 × 1,048,576 = 67,108,864 bytes, so the free-memory check does not cut
// the history below the clamped depth.
std::uint64_t SixtyFourMegabytesFree() { return 64ull << 20; }

// A 2 x 2 stage written with an undo depth far past 0 to 9 (as a damaged
// file can hold it) opens at once with the deepest history the editor
// offers, and the file stays as it was.
TEST_F(StageFileTest, AStageWithADamagedUndoDepthOpensWithTheDeepestHistoryOffered) {
    // `stored` is the raw depth written into the file; `depth` is what the editor must use after
    // opening, kept in the range 0 to 9 (100000 becomes 9, -7 becomes 0).
    struct Case {
        std::int32_t stored;
        int depth;
    } cases[] = {{100000, 9}, {-7, 0}, {9, 9}, {0, 0}};
    MakeWindow();
    // The query is set before any open, so that every case sizes its history with the same memory
    // figure.
    StageEditState.SetFreeMemoryQuery(SixtyFourMegabytesFree);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        cStageData& stage = CurrentStage;
        stage.SetDefaults();
        ASSERT_TRUE(stage.SetSize(2, 2, 0, 0));
        stage.m_vBlock.Set(1, Block(7));
        stage.m_nUndoDepth = c.stored;
        ASSERT_EQ(stage.Save("data/brek/Deep.brek_921"), 1);
        // A snapshot of the written file lets the test prove that opening does not rewrite it.
        const std::vector<std::uint8_t> file = Bytes("data/brek/Deep.brek_921");
        stage.SetDefaults();
        // With the modified mark clear, the open asks no save question, which is what lets the
        // test expect an empty list of message boxes.
        StageEditState.m_bStageModified = 0;
        platform::ClearShownMessageBoxes();
        OpenThroughCommand("data\\brek\\Deep.brek_921");
        EXPECT_EQ(CurrentStage.m_nWidth, 2);
        EXPECT_EQ(CurrentStage.m_vBlock[1].m_nGraphicNo, 7);
        EXPECT_EQ(CurrentStage.m_nUndoDepth, c.depth);
        // The undo mask, the undo characters and the redo items must each hold exactly one slot
        // per level of the clamped depth.
        EXPECT_EQ(StageEditState.m_vUndoMask.size(), static_cast<std::size_t>(c.depth));
        EXPECT_EQ(StageEditState.m_Undo.charas.size(), static_cast<std::size_t>(c.depth));
        EXPECT_EQ(StageEditState.m_Redo.items.size(), static_cast<std::size_t>(c.depth));
        EXPECT_TRUE(platform::ShownMessageBoxes().empty());
        EXPECT_EQ(StopFlag.load(), 0);
        EXPECT_EQ(Bytes("data/brek/Deep.brek_921"), file);
    }
    // Restores the default memory query so that later tests are not affected by it.
    StageEditState.SetFreeMemoryQuery(nullptr);
}

TEST_F(StageFileTest, DamagedOrMissingFileKeepsTheOpenStageAndItsHistory) {
    WriteStage("data/brek/A.brek_921", 30, 20, 7);
    auto bytes = Bytes("data/brek/A.brek_921");
    // Halving the file leaves it truncated partway through its data, which the loader must refuse.
    bytes.resize(bytes.size() / 2);
    WriteBytes("data/brek/Broken.brek_921", bytes);
    std::vector<std::uint8_t> tooNew = Bytes("data/brek/A.brek_921");
    tooNew[0] = 0xFF;  // data version 1023 and up
    tooNew[1] = 0x03;
    WriteBytes("data/brek/New.brek_921", tooNew);

    // Both a truncated file and one with a newer version header must leave the open stage exactly
    // as it was.
    for (const char* bad : {"data\\brek\\Broken.brek_921", "data\\brek\\New.brek_921"}) {
        SCOPED_TRACE(bad);
        CurrentStage.SetDefaults();
        StageEditState.Reset();
        // The stage shown before the failed open; its path, size and edits are checked afterwards.
        OpenStage(12, 9, "data\\brek\\Mine.brek_921");
        MakeWindow();
        PutBlock(4, 4, 21);
        // Records one undo step, so that an unchanged history shows up as `m_nUndoCount` equal to
        // 1.
        window_->RecordUndo(kMaskBlock);
        StageEditState.m_bStageModified = 1;
        StageEditState.m_bPaletteModified = 1;
        platform::ClearShownMessageBoxes();
        // The modified stage is not saved first.
        platform::ScriptMessageBoxAnswers({IDNO});
        platform::ScriptFileDialog({bad});
        Command(40074);
        EXPECT_EQ(StopFlag.load(), 0);
        EXPECT_TRUE(IsWindow(app_));
        EXPECT_TRUE(IsWindow(Wnd()));
        EXPECT_EQ(CurrentStage.m_nWidth, 12);
        EXPECT_EQ(BlockAt(4, 4), 21);
        EXPECT_EQ(StageEditState.m_strPath, "data\\brek\\Mine.brek_921");
        EXPECT_EQ(StageEditState.m_bStageOpen, 1);
        EXPECT_EQ(StageEditState.m_bStageModified, 1);
        EXPECT_EQ(StageEditState.m_bPaletteModified, 1);
        EXPECT_EQ(StageEditState.m_nUndoCount, 1);
        auto captions = BoxCaptions();
        // At least two boxes appear: the save question first, then the failure report.
        ASSERT_GE(captions.size(), 2u);
        EXPECT_EQ(captions[0], "保存確認");
        Pump();
        // A refused open must post no rebuild request.
        EXPECT_TRUE(AppRequests().empty());
        // The stage still saves where it came from.
        EXPECT_FALSE(fs::exists("data/brek/Mine.brek_921"));
        window_.reset();
    }
    // The failed open leaves the truncated file at its own size.
    EXPECT_EQ(Bytes("data/brek/Broken.brek_921").size(), bytes.size());
}

// The wait window "ステージの読み込み" is gone by the time the refusal of a
// damaged stage is shown.
TEST_F(StageFileTest, ARefusedStageTakesItsWaitWindowAwayBeforeTheMessage) {
    WriteStage("data/brek/A.brek_921", 30, 20, 7);
    auto bytes = Bytes("data/brek/A.brek_921");
    bytes.resize(bytes.size() / 2);
    WriteBytes("data/brek/Broken.brek_921", bytes);
    MakeWindow();
    struct Box {
        std::string text;
        bool waitWindowShown;
    };
    std::vector<Box> boxes;
    // Records, at the moment each box appears, whether the progress window still exists and is
    // visible; it always answers OK.
    platform::SetMessageBoxBackend([&](HWND, const std::string& text, const std::string&, UINT) {
        cProgressWindow* wait = ShownProgressWindow();
        boxes.push_back({text, wait && wait->hWnd && IsWindow(wait->hWnd) && IsWindowVisible(wait->hWnd)});
        return IDOK;
    });
    platform::ScriptFileDialog({"data\\brek\\Broken.brek_921"});
    Command(40074);
    // Restores the default message box backend, so that later tests are not affected by this one.
    platform::SetMessageBoxBackend({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ステージファイル data\\brek\\Broken.brek_921 の読み込みに失敗しました！");
    EXPECT_FALSE(boxes[0].waitWindowShown);
    // After the command returns, no progress window remains registered.
    EXPECT_EQ(ShownProgressWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
}

TEST_F(StageFileTest, OpenWhileModifiedAsksAndCancelKeepsEverything) {
    WriteStage("data/brek/B.brek_921", 25, 20, 3);
    OpenStage(12, 9, "data\\brek\\Mine.brek_921");
    StageEditState.m_bStageModified = 1;
    MakeWindow();
    // Cancelling the save question must abort the open before the file dialog is shown.
    platform::ScriptMessageBoxAnswers({IDCANCEL});
    platform::ScriptFileDialog({"data\\brek\\B.brek_921"});
    Command(40074);
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"保存確認"});
    EXPECT_EQ(CurrentStage.m_nWidth, 12);
    // No file dialog was shown: its answer is still there.
    std::vector<std::string> left;
    // `NextScriptedFiles` returns true while a scripted answer is still unused, which proves the
    // dialog never ran.
    EXPECT_TRUE(platform::NextScriptedFiles(platform::OpenFileRequest{}, &left));
}

TEST_F(StageFileTest, CancelledDialogsCheckTheStagePath) {
    struct Row {
        bool fileExists;
        WORD command;
        bool warned;
    };
    // The warning depends only on whether the open stage's file still exists, and it is the same
    // for both commands.
    const Row rows[] = {{true, 40074, false}, {false, 40074, true}, {false, 40076, true}, {true, 40076, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.command) + (r.fileExists ? " existing" : " renamed"));
        StageEditState.Reset();
        CurrentStage.SetDefaults();
        OpenStage(10, 10, "data\\brek\\C.brek_921");
        PutChara(1, 1, 2, 0);
        if (r.fileExists)
            WriteBytes("data/brek/C.brek_921", {1, 2, 3});
        else
            fs::remove("data/brek/C.brek_921");
        MakeWindow();
        platform::ClearShownMessageBoxes();
        // An empty answer makes the dialog count as cancelled, which is what triggers the path
        // check.
        platform::ScriptFileDialog({});
        Command(r.command);
        auto boxes = platform::ShownMessageBoxes();
        if (r.warned) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back().caption, "警告");
            EXPECT_EQ(boxes.back().text,
                      "現在編集中のステージのファイル名が変更された可能性があります。\n"
                      "ステージファイルを開き直さないとデータの上書き保存やテストプレイに失敗する可能性があります。");
        } else {
            for (const auto& b : boxes) EXPECT_NE(b.caption, "警告") << b.text;
        }
        window_.reset();
    }
}

TEST_F(StageFileTest, CtrlSWritesOnlyAModifiedStageAndLeavesNoWorkCopy) {
    WriteStage("data/brek/A.brek_921", 30, 20, 7);
    MakeWindow();
    OpenThroughCommand("data\\brek\\A.brek_921");
    const auto original = Bytes("data/brek/A.brek_921");
    const auto stamp = fs::last_write_time("data/brek/A.brek_921");

    // A high word of 1 in `WM_COMMAND` marks the command as coming from an accelerator; it is sent
    // unmodified, so the stage file must keep its timestamp.
    SendMessage(Wnd(), WM_COMMAND, MAKEWPARAM(40005, 1), 0);  // Ctrl+S, not modified
    EXPECT_EQ(fs::last_write_time("data/brek/A.brek_921"), stamp);
    EXPECT_TRUE(fs::exists("data/CommonPalette.vazed"));  // the common palette is always written

    PutBlock(5, 5, 11);
    StageEditState.m_bStageModified = 1;
    // Once a change is marked, command 40077 writes the stage and clears the mark.
    Command(40077);
    EXPECT_EQ(StageEditState.m_bStageModified, 0);
    EXPECT_NE(Bytes("data/brek/A.brek_921"), original);
    // A successful save leaves no work copy next to the stage file.
    EXPECT_FALSE(fs::exists(StageWorkCopyPath("data\\brek\\A.brek_921")));
    EXPECT_EQ(Title(), "Tessaly  data\\brek\\A.brek_921");
    CurrentStage.SetDefaults();
    // Reloads the file from disk to show that the edited block was written.
    ASSERT_EQ(CurrentStage.Load("data/brek/A.brek_921"), 1);
    EXPECT_EQ(BlockAt(5, 5), 11);
}

TEST_F(StageFileTest, FailedOverwriteKeepsTheFileTheWorkCopyAndTheModifiedMark) {
    WriteStage("data/brek/A.brek_921", 30, 20, 7);
    MakeWindow();
    OpenThroughCommand("data\\brek\\A.brek_921");
    const auto original = Bytes("data/brek/A.brek_921");
    PutBlock(5, 5, 11);
    StageEditState.m_bStageModified = 1;
    platform::ClearShownMessageBoxes();
    StopFlag = 1;  // every record write is refused
    // The overwrite fails with `StopFlag` set, so `SaveStage` returns 0.
    EXPECT_EQ(window_->SaveStage(1), 0);
    StopFlag = 0;
    EXPECT_EQ(StageEditState.m_bStageModified, 1);
    // The failed write leaves the stage file at its original bytes.
    EXPECT_EQ(Bytes("data/brek/A.brek_921"), original);
    const std::string copy = StageWorkCopyPath("data\\brek\\A.brek_921");
    ASSERT_TRUE(platform::FileExists(copy));
    std::vector<std::uint8_t> kept;
    ASSERT_TRUE(platform::ReadWholeFile(copy, kept));
    // The work copy holds the original bytes, not the edited stage.
    EXPECT_EQ(kept, original);
    // The failure message names the stage file's path.
    EXPECT_NE(LastBoxText().find("data\\brek\\A.brek_921"), std::string::npos) << LastBoxText();
    // The next good save replaces the file and drops the copy.
    EXPECT_EQ(window_->SaveStage(1), 1);
    EXPECT_FALSE(platform::FileExists(copy));
    EXPECT_EQ(StageEditState.m_bStageModified, 0);
}

TEST_F(StageFileTest, SaveAsToAnUnwritableNameFailsAndNamesTheFile) {
    // A folder with the target name makes the write fail while the dialog still accepts that name.
    fs::create_directories("data/brek/Taken.brek_921");  // a folder of that name
    OpenStage(10, 10, "");
    StageEditState.m_bStageModified = 1;
    MakeWindow();
    platform::ScriptFileDialog({"data\\brek\\Taken.brek_921"});
    platform::ClearShownMessageBoxes();
    // The stage has no path, so the save must go through the scripted dialog; the failed write
    // leaves the path empty and the modified mark set.
    EXPECT_EQ(window_->SaveStage(0), 0);
    EXPECT_EQ(StageEditState.m_bStageModified, 1);
    EXPECT_EQ(StageEditState.m_strPath, "");
    EXPECT_NE(LastBoxText().find("Taken.brek_921"), std::string::npos) << LastBoxText();
}

TEST_F(StageFileTest, OlderVersionFileFollowsTheProjectOption) {
    struct Row {
        int option;
        std::string answer;
        bool oldStays, movedToOldVer;
    };
    // Option 0 moves the old file into `old_ver`, option 1 keeps it, option 2 deletes it, but only
    // when the new file takes the suggested name.
    const Row rows[] = {
        {0, "data\\brek\\X.brek_921", false, true},
        {1, "data\\brek\\X.brek_921", true, false},
        {2, "data\\brek\\X.brek_921", false, false},
        {2, "data\\brek\\Other.brek_921", true, false},  // another name leaves it alone
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.option) + " " + r.answer);
        // Removing the whole folder gives every row a fresh tree, so files left by the previous
        // row cannot affect the existence checks.
        fs::remove_all("data/brek");
        fs::create_directories("data/brek/old_ver");
        // Only the file's presence and these exact bytes are checked, never what they mean to the
        // editor.
        WriteBytes("data/brek/X.brek_900", {9, 0, 0, 0, 1, 2});
        StageEditState.Reset();
        CurrentStage.SetDefaults();
        OpenStage(10, 10, "data\\brek\\X.brek_900");
        PutChara(1, 1, 2, 0);
        StageEditState.m_bStageModified = 1;
        // The option is set before the command, because it is read during the save.
        PrjOption.m_nOldStage = r.option;
        MakeWindow();
        platform::ScriptFileDialog({r.answer});
        Command(40005);
        auto request = platform::LastFileDialogRequest();
        EXPECT_TRUE(request.save);
        // The suggested name is the open path with its extension changed to `brek_921`, and the
        // save dialog's folder keeps a trailing backslash.
        EXPECT_EQ(request.initialName, "data\\brek\\X.brek_921");
        EXPECT_EQ(request.initialDir, "data\\brek\\");
        EXPECT_EQ(request.defaultExt, "brek_921");
        ASSERT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(request.filters[0].first, "StageFile ( *.brek_921 )");
        EXPECT_EQ(request.filters[0].second, "*.brek_921");
        EXPECT_EQ(StageEditState.m_strPath, r.answer);
        EXPECT_EQ(StageEditState.m_bStageModified, 0);
        EXPECT_EQ(fs::exists("data/brek/X.brek_900"), r.oldStays);
        EXPECT_EQ(fs::exists("data/brek/old_ver/X.brek_900"), r.movedToOldVer);
        if (r.movedToOldVer) {
            EXPECT_EQ(Bytes("data/brek/old_ver/X.brek_900"), (std::vector<std::uint8_t>{9, 0, 0, 0, 1, 2}));
        }
        window_.reset();
    }
}

TEST_F(StageFileTest, FailedSaveSkipsTheOldVersionStep) {
    // The old-version file is only a few bytes, because the test checks just whether it survives.
    WriteBytes("data/brek/X.brek_900", {9, 0, 0, 0});
    fs::create_directories("data/brek/X.brek_921");  // cannot be written
    OpenStage(10, 10, "data\\brek\\X.brek_900");
    StageEditState.m_bStageModified = 1;
    PrjOption.m_nOldStage = 2;
    MakeWindow();
    platform::ScriptFileDialog({"data\\brek\\X.brek_921"});
    // Even with the overwrite argument, an older-version path goes through the dialog; the write
    // to the folder-named target fails, so the old file, the path and the mark all stay.
    EXPECT_EQ(window_->SaveStage(1), 0);
    EXPECT_TRUE(fs::exists("data/brek/X.brek_900"));
    EXPECT_EQ(StageEditState.m_strPath, "data\\brek\\X.brek_900");
    EXPECT_EQ(StageEditState.m_bStageModified, 1);
}

TEST_F(StageFileTest, SaveAsAlwaysAsksAndNeverTouchesTheOlderFile) {
    WriteBytes("data/brek/X.brek_900", {9, 0, 0, 0});
    OpenStage(10, 10, "data\\brek\\X.brek_900");
    PrjOption.m_nOldStage = 2;
    MakeWindow();
    platform::ScriptFileDialog({"data\\brek\\X.brek_921"});
    Command(40076);
    // Save-as suggests no name, unlike the save of an older-version file.
    EXPECT_EQ(platform::LastFileDialogRequest().initialName, "");
    EXPECT_TRUE(fs::exists("data/brek/X.brek_921"));
    // With option 2 the old file would be removed by a plain save; save-as leaves it in place.
    EXPECT_TRUE(fs::exists("data/brek/X.brek_900"));
    EXPECT_EQ(Title(), "Tessaly  data\\brek\\X.brek_921");
}

TEST_F(StageFileTest, SaveWithoutAPlayerWarnsAndSaves) {
    OpenStage(10, 10, "");
    // Two players: only the last in row order stays.
    CurrentStage.m_vChara.Set(static_cast<std::size_t>((1 << CurrentStage.m_nPitchShift) + 1), Chara(2, 0));
    // Cells are indexed as (row << `m_nPitchShift`) + column; for example, a shift of 4 gives
    // indexes 17 and 68 for these two players.
    CurrentStage.m_vChara.Set(static_cast<std::size_t>((4 << CurrentStage.m_nPitchShift) + 4), Chara(2, 0));
    MakeWindow();
    platform::ScriptFileDialog({"data\\brek\\P.brek_921"});
    EXPECT_EQ(window_->SaveStage(0), 1);
    // After the save, `FindPlayer` reports the second cell, so the earlier player was removed.
    EXPECT_EQ(CurrentStage.FindPlayer(), (4 << CurrentStage.m_nPitchShift) + 4);
    // With a player present, no warning box is shown.
    for (const auto& b : platform::ShownMessageBoxes()) EXPECT_NE(b.caption, "警告");

    // Clears every character cell, so the next save has no player.
    CurrentStage.ResetCharas(CurrentStage.CellCount());
    platform::ScriptFileDialog({"data\\brek\\Q.brek_921"});
    EXPECT_EQ(window_->SaveStage(0), 1);
    ASSERT_FALSE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(platform::ShownMessageBoxes().back().caption, "警告");
    EXPECT_EQ(platform::ShownMessageBoxes().back().text, "まだプレイヤーが配置されていないので遊ぶことはできません！");
    // The missing-player warning does not stop the file from being written.
    EXPECT_TRUE(fs::exists("data/brek/Q.brek_921"));
}

// Each answer to the two questions of the save confirmation.
TEST_F(StageFileTest, ConfirmSaveTable) {
    // Each row lists the answers to the save confirmation and the expected return value, modified
    // marks and number of questions after the call.
    struct Row {
        const char* what;
        int stageModified, paletteModified;
        std::string path;            // of the open stage
        std::deque<int> answers;     // to the message boxes
        std::vector<std::string> dialog;  // the save dialog's answer
        // When set, `StopFlag` is raised for the call, so every write fails.
        bool stopWrites;
        int result;
        int stageAfter, paletteAfter;
        // `questions` counts the boxes shown with the save-confirmation caption.
        int questions;
    };
    const std::vector<Row> rows = {
        {"stage yes", 1, 0, "data\\brek\\S.brek_921", {IDYES}, {}, false, 1, 0, 0, 1},
        {"stage no", 1, 0, "data\\brek\\S.brek_921", {IDNO}, {}, false, 1, 1, 0, 1},
        {"stage cancel", 1, 0, "data\\brek\\S.brek_921", {IDCANCEL}, {}, false, 0, 1, 0, 1},
        {"new stage, dialog cancelled", 1, 0, "", {IDYES}, {}, false, 0, 1, 0, 1},
        {"new stage saved", 1, 0, "", {IDYES}, {"data\\brek\\N.brek_921"}, false, 1, 0, 0, 1},
        {"stage write fails", 1, 1, "data\\brek\\S.brek_921", {IDYES}, {}, true, 0, 1, 1, 1},
        {"palette yes", 0, 1, "data\\brek\\S.brek_921", {IDYES}, {}, false, 1, 0, 0, 1},
        {"palette no", 0, 1, "data\\brek\\S.brek_921", {IDNO}, {}, false, 1, 0, 1, 1},
        {"palette cancel", 0, 1, "data\\brek\\S.brek_921", {IDCANCEL}, {}, false, 0, 0, 1, 1},
        {"palette write fails", 0, 1, "data\\brek\\S.brek_921", {IDYES}, {}, true, 0, 0, 1, 1},
        {"both no", 1, 1, "data\\brek\\S.brek_921", {IDNO, IDNO}, {}, false, 1, 1, 1, 2},
        {"both, second cancelled", 1, 1, "data\\brek\\S.brek_921", {IDYES, IDCANCEL}, {}, false, 0, 0, 1, 2},
        {"nothing modified", 0, 0, "data\\brek\\S.brek_921", {}, {}, false, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        StageEditState.Reset();
        CurrentStage.SetDefaults();
        // Removing the palette file lets the check below tell whether this row wrote it.
        fs::remove("data/CommonPalette.vazed");
        OpenStage(10, 10, r.path);
        PutChara(1, 1, 2, 0);
        StageEditState.m_bStageModified = r.stageModified;
        StageEditState.m_bPaletteModified = r.paletteModified;
        MakeWindow();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers(r.answers);
        // Only a stage without a path uses the save dialog; an empty list of answers makes that
        // dialog count as cancelled.
        if (r.path.empty()) platform::ScriptFileDialog(r.dialog);
        StopFlag = r.stopWrites ? 1 : 0;
        EXPECT_EQ(window_->ConfirmSave(), r.result);
        StopFlag = 0;
        EXPECT_EQ(StageEditState.m_bStageModified, r.stageAfter);
        EXPECT_EQ(StageEditState.m_bPaletteModified, r.paletteAfter);
        int questions = 0;
        for (const auto& b : platform::ShownMessageBoxes()) questions += b.caption == "保存確認";
        EXPECT_EQ(questions, r.questions);
        // The common palette file exists only when the palette was modified and its mark is now
        // clear, which means it was written.
        EXPECT_EQ(fs::exists("data/CommonPalette.vazed"), r.paletteModified && r.paletteAfter == 0);
        window_.reset();
    }
}

TEST_F(StageFileTest, CloseStageAsksWhenModified) {
    struct Row {
        int modified;
        std::deque<int> answers;
        bool closed;
    };
    const Row rows[] = {{1, {IDCANCEL}, false}, {1, {IDNO}, true}, {0, {}, true}};
    for (const Row& r : rows) {
        StageEditState.Reset();
        CurrentStage.SetDefaults();
        OpenStage(30, 20, "data\\brek\\S.brek_921");
        StageEditState.m_bStageModified = r.modified;
        MakeWindow();
        // Cleared first, so that only requests caused by this close are counted.
        AppRequests().clear();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers(r.answers);
        Command(40130);
        // A question is shown only when the stage is modified, so the number of boxes equals the
        // number of scripted answers.
        EXPECT_EQ(platform::ShownMessageBoxes().size(), r.answers.size());
        EXPECT_EQ(StageEditState.m_bStageOpen, r.closed ? 0 : 1);
        // A closed stage reads back with width 20, which tells it apart from the 30-wide stage
        // that was open.
        EXPECT_EQ(CurrentStage.m_nWidth, r.closed ? 20 : 30);
        Pump();
        // A close posts one app request, and a cancelled close posts none.
        EXPECT_EQ(AppRequests().size(), r.closed ? 1u : 0u);
        window_.reset();
    }
}

TEST_F(StageFileTest, StagePaletteFilesLoadSaveAndSurviveADamagedFile) {
    OpenStage(10, 10, "data\\brek\\S.brek_921");
    CurrentStage.m_vPaletteBlock.resize(3);
    CurrentStage.m_vPaletteBlock[2].m_nGraphicNo = 33;
    MakeWindow();
    platform::ScriptFileDialog({"data\\zufa\\P.zufa"});
    // Command 40084 saves the stage palette through a save dialog that starts in `data\zufa\`.
    Command(40084);
    auto request = platform::LastFileDialogRequest();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.initialDir, "data\\zufa\\");
    EXPECT_EQ(request.filters[0].first, "StagePaletteFile ( *.zufa )");
    ASSERT_TRUE(fs::exists("data/zufa/P.zufa"));

    CurrentStage.m_vPaletteBlock[2].m_nGraphicNo = 1;
    AppRequests().clear();
    platform::ScriptFileDialog({"data\\zufa\\P.zufa"});
    // Command 40083 loads it back, so the graphic number 33 returns; the load marks the stage
    // modified and posts one request.
    Command(40083);
    EXPECT_EQ(platform::LastFileDialogRequest().initialDir, "data\\zufa");
    EXPECT_EQ(CurrentStage.m_vPaletteBlock[2].m_nGraphicNo, 33);
    EXPECT_EQ(StageEditState.m_bStageModified, 1);
    Pump();
    EXPECT_EQ(AppRequests(), std::vector<WPARAM>{1});

    // A damaged palette file: told, nothing changes, the editor goes on.
    auto bytes = Bytes("data/zufa/P.zufa");
    // Cutting off 7 bytes truncates the file, so it must fail to load.
    bytes.resize(bytes.size() - 7);
    WriteBytes("data/zufa/Bad.zufa", bytes);
    CurrentStage.m_vPaletteBlock[2].m_nGraphicNo = 44;
    StageEditState.m_bStageModified = 0;
    StageEditState.m_bPaletteModified = 1;
    AppRequests().clear();
    platform::ClearShownMessageBoxes();
    platform::ScriptFileDialog({"data\\zufa\\Bad.zufa"});
    Command(40083);
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_TRUE(IsWindow(app_));
    EXPECT_EQ(CurrentStage.m_vPaletteBlock[2].m_nGraphicNo, 44);
    EXPECT_EQ(StageEditState.m_bStageModified, 0);
    EXPECT_EQ(StageEditState.m_bPaletteModified, 1);
    // The failure message names the damaged file, and the palette and both marks are left
    // untouched.
    EXPECT_NE(LastBoxText().find("Bad.zufa"), std::string::npos) << LastBoxText();
    Pump();
    EXPECT_TRUE(AppRequests().empty());
}

// Open, save and save-as give back the bytes of the file read.
TEST_F(StageFileTest, RoundTripKeepsEveryByte) {
    WriteStage("data/brek/R.brek_921", 40, 24, 5);
    CommonPalette.SetDefaults();
    CommonPalette.m_vChara.resize(3);
    CommonPalette.m_vChara[2].m_nGraphicNo = 4;
    // The palette is saved and then reloaded, so that memory matches the file and any later write
    // of it must give the same bytes.
    ASSERT_EQ(CommonPalette.Save("data/CommonPalette.vazed"), 1);
    const auto stage = Bytes("data/brek/R.brek_921");
    const auto palette = Bytes("data/CommonPalette.vazed");
    CommonPalette.SetDefaults();
    ASSERT_EQ(CommonPalette.Load("data/CommonPalette.vazed"), 1);

    MakeWindow();
    OpenThroughCommand("data\\brek\\R.brek_921");
    StageEditState.m_bStageModified = 1;  // so that Ctrl+S writes
    // Ctrl+S writes both the stage and the common palette; both must come out byte-identical.
    SendMessage(Wnd(), WM_COMMAND, MAKEWPARAM(40005, 1), 0);
    EXPECT_EQ(StageEditState.m_bStageModified, 0);
    // Closing the stage must not change either file.
    Command(40130);
    EXPECT_EQ(Bytes("data/brek/R.brek_921"), stage);
    EXPECT_EQ(Bytes("data/CommonPalette.vazed"), palette);

    OpenThroughCommand("data\\brek\\R.brek_921");
    platform::ScriptFileDialog({"data\\brek\\Copy.brek_921"});
    // Save-as to another name writes exactly the same bytes as the file that was opened.
    Command(40076);
    EXPECT_EQ(Bytes("data/brek/Copy.brek_921"), stage);
}

TEST_F(StageFileTest, TitleShowsTheProductAndThePath) {
    MakeWindow();
    EXPECT_EQ(Title(), "Tessaly");
    StageEditState.m_strPath = "data\\brek\\T.brek_921";
    // Setting the path alone does not change the title; `UpdateTitle` must be called.
    window_->UpdateTitle();
    EXPECT_EQ(Title(), "Tessaly  data\\brek\\T.brek_921");
}

}  // namespace
}  // namespace stage_window_test

namespace stage_window_test {
namespace {

// Every stage of the demo: opened, saved with Ctrl+S after a change mark,
// closed; "data" is unchanged to the byte. Save-as writes the same bytes.
TEST_F(StageFileTest, DemoStagesRoundTripByteForByte) {
    // `UseDemoProject` prepares the demo project's data folder, which the loops below read and
    // write.
    ASSERT_NO_FATAL_FAILURE(UseDemoProject());
    // A snapshot of every regular file under `data`, keyed by generic path, is the baseline for
    // the byte and count checks at the end.
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const auto& e : fs::recursive_directory_iterator("data"))
        if (e.is_regular_file()) before[e.path().generic_string()] = Bytes(e.path());
    std::vector<std::string> stages;
    for (const auto& e : fs::directory_iterator("data/brek"))
        if (e.path().extension() == ".brek_921") stages.push_back(e.path().filename().string());
    ASSERT_FALSE(stages.empty());

    MakeWindow();
    for (const std::string& name : stages) {
        SCOPED_TRACE(name);
        OpenThroughCommand("data\\brek\\" + name);
        // Marks the stage modified so that Ctrl+S really writes the file.
        StageEditState.m_bStageModified = 1;
        SendMessage(Wnd(), WM_COMMAND, MAKEWPARAM(40005, 1), 0);
        EXPECT_EQ(StageEditState.m_bStageModified, 0);
        platform::ScriptFileDialog({"data\\brek\\" + name + ".copy"});
        Command(40076);
        EXPECT_EQ(Bytes("data/brek/" + name + ".copy"), before["data/brek/" + name]);
        // The copy is removed so that the final file count matches the snapshot.
        fs::remove("data/brek/" + name + ".copy");
        Command(40130);
        EXPECT_EQ(StageEditState.m_bStageOpen, 0);
    }
    for (const auto& [path, bytes] : before) EXPECT_EQ(Bytes(path), bytes) << path;
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator("data")) files += e.is_regular_file() ? 1 : 0;
    // An equal count shows that no work copies or backup files were left behind.
    EXPECT_EQ(files, before.size());
}

}  // namespace
}  // namespace stage_window_test
