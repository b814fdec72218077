// Renaming variables from the condition dialogs: common names reach
// "data\GValInfo.dat" at once from the common-variable dialog, stage names
// mark the stage modified, and a rename stays whatever the dialog ends with.
#include <filesystem>

#include "cond_fixture.h"

#include "editor/dialogs/input_dialogs.h"
#include "editor/flow/cond_status_dialog.h"
#include "editor/flow/cond_var_dialogs.h"
#include "editor/model/common_var_names.h"

namespace {

using namespace ct;

class CondRenameTest : public CondTest {
protected:
    // The kind dialog presses its rename button; the input dialog gets the
    // name (and OK or cancel); then the kind dialog shows what its combo
    // holds and cancels.
    std::string Rename(cCond& cond, WORD button, WORD combo, const char* name, bool ok) {
        std::string shown;
        // Runs in the kind dialog. The click opens the input dialog, and the second script answers
        // it before Click returns; only then is the combo read.
        Then([&, button, combo](HWND dlg) {
            Click(dlg, button);
            shown = Item(dlg, combo, Sel(dlg, combo));
            Cancel(dlg);
        });
        // Captures by value; Rename passes both straight from its arguments.
        Then([name, ok](HWND dlg) {
            EXPECT_EQ(Caption(dlg), J("変数名の入力"));
            Type(dlg, kIdInputEdit, J(name));
            ok ? Ok(dlg) : Cancel(dlg);
        });
        // The kind dialog always cancels, so a rename lasts or not on its own, apart from the
        // record.
        EXPECT_EQ(RunChooser(cond, 0), 0);
        return shown;
    }
};

cCond VarCond(int kind, int number) {
    cCond c;
    c.m_cKind = static_cast<std::int8_t>(kind);
    c.m_nLeftVarNo = static_cast<std::int16_t>(number);
    return c;
}

}  // namespace

TEST_F(CondRenameTest, ACommonRenameIsWrittenAtOnceAndKeptAfterCancel) {
    testing_support::TempDir dir;
    std::filesystem::create_directory("data");
    cCond cond = VarCond(1, 2);
    // The input dialog gets OK, but the kind dialog is cancelled; the new name still shows in the
    // combo and stays in GValInfo.
    EXPECT_EQ(Rename(cond, kIdCondRenameButton, kIdCondCommonVarCombo, "扉の鍵", true), J("002 扉の鍵"));
    EXPECT_EQ(GValInfo[2].m_strName, J("扉の鍵"));
    std::vector<cEdValInfo> saved;
    // The common names file was written while the dialogs were still open.
    ASSERT_TRUE(LoadGValInfo(saved, "data/GValInfo.dat"));
    ASSERT_GT(saved.size(), 2u);
    EXPECT_EQ(saved[2].m_strName, J("扉の鍵"));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());

    // Cancelling the input dialog renames nothing and writes nothing.
    std::filesystem::remove("data/GValInfo.dat");
    EXPECT_EQ(Rename(cond, kIdCondRenameButton, kIdCondCommonVarCombo, "別名", false), J("002 扉の鍵"));
    EXPECT_EQ(GValInfo[2].m_strName, J("扉の鍵"));
    EXPECT_FALSE(std::filesystem::exists("data/GValInfo.dat"));
}

TEST_F(CondRenameTest, AFailedWriteOfTheCommonNamesIsReported) {
    // The rename still changes GValInfo in memory, and the failed write shows one message box.
    testing_support::TempDir dir;  // no "data" folder: the file cannot be written
    cCond cond = VarCond(1, 1);
    Rename(cond, kIdCondRenameButton, kIdCondCommonVarCombo, "得点", true);
    EXPECT_EQ(GValInfo[1].m_strName, J("得点"));
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "data\\GValInfo.dat の保存に失敗しました！");
}

// A stage rename writes 1 through context_.stageModified and writes no common names file.
TEST_F(CondRenameTest, AStageRenameMarksTheStageModified) {
    testing_support::TempDir dir;
    std::filesystem::create_directory("data");
    int modified = 0;
    context_.stageModified = &modified;
    cCond cond = VarCond(2, 5);
    EXPECT_EQ(Rename(cond, kIdCondRenameButton, kIdCondStageVarCombo, "レバー", true), J("005 レバー"));
    EXPECT_EQ(CurrentStage.m_vValInfo[5].m_strName, J("レバー"));
    EXPECT_EQ(modified, 1);
    EXPECT_FALSE(std::filesystem::exists("data/GValInfo.dat"));
}

TEST_F(CondRenameTest, TheStatusDialogRenamesWithoutWriting) {
    testing_support::TempDir dir;
    std::filesystem::create_directory("data");
    int modified = 0;
    context_.stageModified = &modified;
    cCond left;
    left.m_cKind = 4;
    // Left type 1 makes the status dialog's left variable a common one, here variable 999.
    left.m_cLeftType = 1;
    left.m_nLeftVarNo = 999;
    EXPECT_EQ(Rename(left, cond_status::kLeftRename, cond_status::kLeftVar, "総計", true), J("999 総計"));
    EXPECT_EQ(GValInfo[999].m_strName, J("総計"));
    EXPECT_FALSE(std::filesystem::exists("data/GValInfo.dat"));
    // The status dialog renames common variables in memory only: no file is written and no stage
    // flag is set.
    EXPECT_EQ(modified, 0);

    cCond right;
    right.m_cKind = 4;
    // Right type 3 with variable type 1 selects a stage variable, and renaming it sets the
    // modified flag.
    right.m_cRightType = 3;
    right.m_cRightVarType = 1;
    right.m_nRightVarNo = 1;
    EXPECT_EQ(Rename(right, cond_status::kRightRename, cond_status::kRightVar, "門", true), J("001 門"));
    EXPECT_EQ(CurrentStage.m_vValInfo[1].m_strName, J("門"));
    EXPECT_EQ(modified, 1);
}

// With no variable selected, a rename click only beeps once: the input dialog never opens, so the
// second script stays queued until cleared.
TEST_F(CondRenameTest, RenamingWithNoVariableChosenOnlyBeeps) {
    struct Case {
        int kind;
        WORD combo, button;
    } cases[] = {{1, kIdCondCommonVarCombo, kIdCondRenameButton},
                 {2, kIdCondStageVarCombo, kIdCondRenameButton},
                 {4, cond_status::kLeftVar, cond_status::kLeftRename}};
    for (const Case& c : cases) {
        cCond cond = VarCond(c.kind, 1);
        // Left type 1 matters only for kind 4, where it selects the common-variable combo used in
        // that case.
        cond.m_cLeftType = 1;
        int beeps = platform::MessageBeepCount();
        int opened = 0;
        Then([&](HWND dlg) {
            // CB_SETCURSEL with -1 clears the selection without going through the user-input
            // layer.
            SendDlgItemMessageA(dlg, c.combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            Click(dlg, c.button);
            Cancel(dlg);
        });
        Then([&](HWND dlg) {
            ++opened;
            Cancel(dlg);
        });
        EXPECT_EQ(RunChooser(cond, 0), 0);
        EXPECT_EQ(platform::MessageBeepCount(), beeps + 1) << c.kind;
        EXPECT_EQ(opened, 0) << c.kind;
        platform::ClearDialogScripts();
    }
}
